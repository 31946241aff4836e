#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "quillmoor/platform/net/mqtt/mqtt_types.h"

// Just enough of MQTT 5 on a blocking loopback socket to stand on the far side of the real client.

namespace quillmoor::host {

enum class MqttPacketType : std::uint8_t {
  Connect = 1,
  ConnAck = 2,
  Publish = 3,
  PubAck = 4,
  Subscribe = 8,
  SubAck = 9,
  Unsubscribe = 10,
  UnsubAck = 11,
  PingReq = 12,
  PingResp = 13,
  Disconnect = 14,
};

struct MqttPacket {
  MqttPacketType Type{};
  std::string Body{};
  std::uint8_t Flags = 0;

  std::string Bytes() const;
};

// Bytes behind their length, which takes two bytes for a text and as many as it needs for a block.
std::string MqttText(std::string_view text);
std::string MqttBlock(std::string_view bytes);

MqttPacket PublishPacket(const net::MqttMessage& message, std::uint16_t packetId);

// Owns a socket. One thread may read while another writes or shuts it down.
class MqttSocket {
 public:
  explicit MqttSocket(int descriptor = -1) : _descriptor(descriptor) {}
  MqttSocket(MqttSocket&& other) noexcept : _descriptor(std::exchange(other._descriptor, -1)) {}
  MqttSocket& operator=(MqttSocket&& other) noexcept;
  ~MqttSocket();

  // Bound to a free port, which a listener may share as long as this socket does not listen itself.
  static MqttSocket OnFreePort();

  // When nobody listens there, reading and writing fail.
  static MqttSocket ConnectTo(std::uint16_t port);

  int Descriptor() const { return _descriptor; }
  std::uint16_t Port() const;

  bool Write(std::string_view bytes) const;

  // These give nothing once the connection has ended.
  std::optional<std::string> Read(std::size_t count) const;
  std::optional<MqttPacket> ReadPacket() const;

  void ShutDown() const;

 private:
  int _descriptor;
};

}  // namespace quillmoor::host
