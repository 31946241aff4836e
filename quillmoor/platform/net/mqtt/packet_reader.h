#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "quillmoor/platform/net/mqtt/mqtt_types.h"

namespace quillmoor::net {

// How a broker broke the protocol, and the warning that says so.
struct BrokerBreach {
  MqttReason Reason = MqttReason::ProtocolError;
  std::string Warning;
};

// Follows the fixed headers of the packets that a broker sends, wherever they fall between reads. A packet above
// `maximumPacketSize` (0 for no limit) or a message above `maximumQos` is a breach as soon as its header shows it, and
// each packet that completes sets `lastPacketAt` to the app's clock.
class PacketReader {
 public:
  PacketReader(std::uint32_t maximumPacketSize, const std::atomic<int>& maximumQos,
               std::atomic<std::int64_t>& lastPacketAt)
      : _maximumPacketSize(maximumPacketSize), _maximumQos(maximumQos), _lastPacketAt(lastPacketAt) {}

  // Gives how the bytes break the protocol, if they do.
  std::optional<BrokerBreach> Read(std::string_view bytes);

 private:
  std::optional<BrokerBreach> Begin(std::uint8_t first);
  std::optional<BrokerBreach> AddToLength(std::uint8_t digit);
  void Complete();

  const std::uint32_t _maximumPacketSize;
  const std::atomic<int>& _maximumQos;
  std::atomic<std::int64_t>& _lastPacketAt;
  std::size_t _lengthBytes = 0;  // 0 before a packet's first byte, then 1 and one more for each byte of its length
  std::size_t _length = 0;
  std::size_t _remaining = 0;
};

}  // namespace quillmoor::net
