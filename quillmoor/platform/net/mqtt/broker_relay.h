#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "quillmoor/platform/net/mqtt/packet_reader.h"

namespace quillmoor::net {

// Carries one connection between Paho and the broker, so that every packet the broker sends is judged by its fixed
// header before Paho reads a byte of it. Paho takes as much memory as a header declares, before it has read the packet
// and before our code hears of it, and keeps its largest buffer for good; and it takes a packet that trickles in as
// a sign of life. Here a packet above the announced size or the QoS subscribed at ends the connection before Paho sees
// it. docs/broker_guard.md follows a broken packet from here to the reconnect.
//
// Paho reaches the relay as its HTTP proxy on a loopback port, and must give the relay's secret. Any app on the device
// can reach that port too, so the relay reads every caller side by side until one gives the secret, and closes the
// rest. It then connects to the broker itself, and passes bytes both ways on a thread of its own, which ends with the
// connection. Any thread may call it.
//
// The relay is also the valve of what the broker sends: while the game has more messages or bytes waiting than
// `kMostWaitingMessages` or `kMostWaitingBytes`, the relay reads nothing more from the broker, and TCP holds the rest
// at the broker until the game catches up. Nothing is dropped.
class BrokerRelay {
  struct State;

 public:
  static constexpr std::size_t kMostWaitingMessages = 1000;
  static constexpr std::size_t kMostWaitingBytes = 1024 * 1024;

  // Counts one message as waiting for the game for as long as it lives.
  class Claim {
   public:
    Claim(Claim&& other) noexcept : _state(std::move(other._state)), _bytes(other._bytes) {}
    Claim& operator=(Claim&&) = delete;
    ~Claim();

   private:
    friend class BrokerRelay;
    Claim(std::shared_ptr<State> state, std::size_t bytes);

    std::shared_ptr<State> _state;
    std::size_t _bytes;
  };

  // Listens at once, and fails when it cannot. A `maximumPacketSize` of 0 sets no limit. Until `AllowQos`, only
  // messages at QoS 0 pass.
  BrokerRelay(std::string host, std::uint16_t port, std::uint32_t maximumPacketSize);
  BrokerRelay(const BrokerRelay&) = delete;
  ~BrokerRelay() { CloseAtOnce(); }

  // The proxy address to give Paho, secret included.
  const std::string& ProxyAddress() const { return _proxyAddress; }

  // When the broker last completed a packet, by the app's clock; absent until it has completed one. While the relay
  // holds the broker back, and when it stops, that is now: a broker that waits for the game has not gone silent.
  std::optional<Duration> LastPacketAt() const;

  // Whether Paho has given the secret. Until then nothing of the connection has reached the broker.
  bool PahoGaveTheSecret() const;

  // Why the relay ended the connection, if the broker broke the protocol.
  std::optional<BrokerBreach> Breach() const;

  // Lets messages up to `qos` pass from now on. Called before each SUBSCRIBE is sent, so that the limit is the highest
  // QoS subscribed at on this connection, with no second place to keep it.
  void AllowQos(MqttQos qos);

  // A message of `bytes` that Paho has handed over, waiting for the game until the claim is destroyed.
  Claim Admit(std::size_t bytes);

  // These end both sides, without waiting for the thread. After the first, what Paho has written by then, its
  // DISCONNECT say, still reaches the broker; after the second nothing more does, not even the DISCONNECT that Paho
  // sends as its handle is destroyed.
  void CloseAfterWhatPahoWrote() { Close(true); }
  void CloseAtOnce() { Close(false); }

 private:
  void Close(bool passWhatPahoWrote);

  const std::shared_ptr<State> _state;
  const std::string _proxyAddress;
};

}  // namespace quillmoor::net
