#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "quillmoor/platform/net/mqtt/mqtt_types.h"

namespace quillmoor::net {

// How a broker broke the protocol, and the warning that says so.
struct BrokerBreach {
  MqttReason Reason = MqttReason::ProtocolError;
  std::string Warning;
};

// Carries one connection between Paho and the broker, so that every packet the broker sends is judged by its fixed
// header before Paho reads a byte of it. Paho takes as much memory as a header declares, before it has read the packet
// and before our code hears of it, and keeps its largest buffer for good; and it takes a packet that trickles in as
// a sign of life. Here a packet above the announced size or the QoS subscribed at ends the connection before Paho sees
// it.
//
// Paho reaches the relay as its HTTP proxy on a loopback port, and must give the relay's secret. The relay then
// connects to the broker itself, and passes bytes both ways on a thread of its own. Any thread may call it.
class BrokerRelay {
 public:
  // Listens at once. A `maximumPacketSize` of 0 sets no limit.
  BrokerRelay(std::string host, std::uint16_t port, std::uint32_t maximumPacketSize, MqttQos maximumQos);
  BrokerRelay(const BrokerRelay&) = delete;
  ~BrokerRelay() { Close(); }

  // The proxy address to give Paho, secret included.
  const std::string& ProxyAddress() const { return _proxyAddress; }

  // When the broker last completed a packet, by the app's clock; absent until it has completed one.
  std::optional<Duration> LastPacketAt() const;

  // Why the relay ended the connection, if the broker broke the protocol.
  std::optional<BrokerBreach> Breach() const;

  // Ends both sides, without waiting for the thread. What Paho has written by then still reaches the broker.
  void Close();

 private:
  struct State;

  const std::shared_ptr<State> _state;
  const std::string _proxyAddress;
};

}  // namespace quillmoor::net
