#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "quillmoor/platform/async/timers.h"
#include "quillmoor/platform/base/error.h"

// The plain values of MQTT 5.

namespace quillmoor::net {

// A reason code. A broker may send others than those named here; all from 128 up are failures.
enum class MqttReason : std::int32_t {
  Success = 0,
  UnspecifiedError = 128,
  MalformedPacket = 129,
  ProtocolError = 130,
  BadUserNameOrPassword = 134,
  NotAuthorized = 135,
  ServerUnavailable = 136,
  KeepAliveTimeout = 141,
  PacketTooLarge = 149,
  AdministrativeAction = 152,
};

constexpr bool IsFailure(MqttReason reason) {
  return reason >= MqttReason::UnspecifiedError;
}

// The name that the code has in a DISCONNECT or a refusal, or else its number.
std::string NameOf(MqttReason reason);

enum class MqttQos { AtMostOnce, AtLeastOnce, ExactlyOnce };
enum class MqttPayloadFormat { Bytes, Text };

struct MqttMessage {
  std::string Topic;
  std::string Payload;
  MqttPayloadFormat Format = MqttPayloadFormat::Bytes;
  std::optional<std::string> ContentType;
  MqttQos Qos = MqttQos::AtMostOnce;
  std::vector<std::uint32_t> SubscriptionIds;  // of an incoming message, in the order it carries them
};

struct MqttTopicFilter {
  std::string Topic;
  MqttQos MaximumQos = MqttQos::AtMostOnce;
};

// One SUBSCRIBE packet.
struct MqttSubscribeOptions {
  std::vector<MqttTopicFilter> Filters;
  std::uint32_t SubscriptionId = 0;  // 0 for none
};

// Every connection is plain TCP and asks for a clean start. A message above the highest QoS subscribed at on the
// connection ends it.
struct MqttConnectOptions {
  std::string Host;
  std::uint16_t Port = 1883;
  std::string ClientId;
  std::optional<std::string> UserName;
  std::optional<std::string> Password;
  std::chrono::seconds KeepAlive{15};
  Duration Timeout = std::chrono::seconds(100);  // for the attempt, and for each answer after it
  // Announced to the broker, which sends nothing larger; a larger packet that arrives all the same ends the connection.
  // 0 for no limit.
  std::uint32_t MaximumPacketSize = 0;
};

struct MqttConnectResult {
  MqttReason Reason = MqttReason::Success;
  bool SessionPresent = false;
};

struct MqttDisconnection {
  MqttReason Reason = MqttReason::UnspecifiedError;
  std::string ReasonText;
  bool WasConnected = false;
};

// The exchange with the broker failed.
class MqttCommunicationError : public Error {
 public:
  explicit MqttCommunicationError(const std::string& message, ErrorKind kind = ErrorKind::Io) : Error(kind, message) {}
};

// The broker answered a CONNECT with a failure.
class MqttRefusedError : public MqttCommunicationError {
 public:
  MqttRefusedError(MqttReason reason, const std::string& message) : MqttCommunicationError(message), _reason(reason) {}
  MqttReason Reason() const { return _reason; }

 private:
  MqttReason _reason;
};

// These throw an InvalidArgument error for what the protocol forbids.
void CheckPublishTopic(std::string_view topic);
void CheckTopicFilter(std::string_view filter);

}  // namespace quillmoor::net
