/*
 * Finds where packets begin and end in the broker's bytes, skipping their bodies unread. The
 * counters outlive each `Read`, so a packet may be split anywhere, even within its length. On a
 * breach the rest of the bytes is dropped, so the stream can't be followed further.
 */
#include "quillmoor/platform/net/mqtt/packet_reader.h"

#include <algorithm>

#include <fmt/core.h>

namespace quillmoor::net {
namespace {

constexpr std::uint8_t kPublish = 3;

BrokerBreach Malformed() {
  return {MqttReason::MalformedPacket, "The broker sent a malformed packet, so the connection was closed."};
}

}  // namespace

std::optional<BrokerBreach> PacketReader::Read(std::string_view bytes) {
  while (!bytes.empty()) {
    if (_remaining > 0) {
      const auto taken = std::min<std::size_t>(_remaining, bytes.size());
      bytes.remove_prefix(taken);
      if ((_remaining -= taken) == 0) Complete();
      continue;
    }
    const auto byte = static_cast<std::uint8_t>(bytes.front());
    bytes.remove_prefix(1);
    if (auto breach = _lengthBytes == 0 ? Begin(byte) : AddToLength(byte)) return breach;
  }
  return {};
}

std::optional<BrokerBreach> PacketReader::Begin(std::uint8_t first) {
  _lengthBytes = 1;
  _length = 0;
  if (first >> 4 != kPublish) return {};
  // Bits 1 and 2 hold the QoS: 0x35 is a PUBLISH at QoS 2. The value 3 is not a QoS.
  const int qos = (first >> 1) & 3;
  if (qos == 3) return Malformed();
  if (const int allowed = _maximumQos.load(std::memory_order_relaxed); qos > allowed) {
    return BrokerBreach{MqttReason::ProtocolError,
                        fmt::format("The broker sent a message at QoS {}, above the QoS {} subscribed at, so the "
                                    "connection was closed.",
                                    qos, allowed)};
  }
  return {};
}

std::optional<BrokerBreach> PacketReader::AddToLength(std::uint8_t digit) {
  // Seven bits a byte, lowest first: 0xC8 0x01 gives 72 + 128 = 200, and a size of 3 + 200 = 203.
  _length |= static_cast<std::size_t>(digit & 0x7F) << (7 * (_lengthBytes - 1));
  ++_lengthBytes;
  // `_lengthBytes` also counts the first byte, so it exceeds 4 only after a fourth length byte,
  // the last that MQTT permits.
  if (digit & 0x80) return _lengthBytes > 4 ? std::optional(Malformed()) : std::nullopt;
  const auto size = _lengthBytes + _length;  // the first byte, the length and what follows
  if (_maximumPacketSize != 0 && size > _maximumPacketSize) {
    return BrokerBreach{MqttReason::PacketTooLarge,
                        fmt::format("The broker sent a packet of {} bytes, above the {} bytes announced, so the "
                                    "connection was closed.",
                                    size, _maximumPacketSize)};
  }
  _remaining = _length;
  // Without a body, no later byte would complete the packet.
  if (_remaining == 0) Complete();
  return {};
}

void PacketReader::Complete() {
  _lengthBytes = 0;
  _lastPacketAt.store(Clock::Now().count(), std::memory_order_relaxed);
}

}  // namespace quillmoor::net
