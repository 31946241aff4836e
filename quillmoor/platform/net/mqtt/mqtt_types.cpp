/*
 * Names MQTT reason codes and checks topics and topic filters before they are used. Both public
 * checks run the shared text check first and then add their own rule about wildcards; returning at
 * all means that the text passed, and the first rule broken throws an InvalidArgument error.
 * Naming has no such failure: a code outside the table comes back as its number. Nothing here
 * keeps state, so calls need no order.
 */
#include "quillmoor/platform/net/mqtt/mqtt_types.h"

#include <array>

#include "quillmoor/platform/base/text.h"

namespace quillmoor::net {
namespace {

// MQTT writes a string's length in two bytes, which sets this limit. It counts bytes, not
// characters: 30,000 characters of three bytes each make 90,000 and are too long.
constexpr std::size_t kLongestText = 65'535;

// From 128 up.
constexpr auto kFailureNames = std::to_array<std::string_view>({"UnspecifiedError",
                                                                "MalformedPacket",
                                                                "ProtocolError",
                                                                "ImplementationSpecificError",
                                                                "UnsupportedProtocolVersion",
                                                                "ClientIdentifierNotValid",
                                                                "BadUserNameOrPassword",
                                                                "NotAuthorized",
                                                                "ServerUnavailable",
                                                                "ServerBusy",
                                                                "Banned",
                                                                "ServerShuttingDown",
                                                                "BadAuthenticationMethod",
                                                                "KeepAliveTimeout",
                                                                "SessionTakenOver",
                                                                "TopicFilterInvalid",
                                                                "TopicNameInvalid",
                                                                "PacketIdentifierInUse",
                                                                "PacketIdentifierNotFound",
                                                                "ReceiveMaximumExceeded",
                                                                "TopicAliasInvalid",
                                                                "PacketTooLarge",
                                                                "MessageRateTooHigh",
                                                                "QuotaExceeded",
                                                                "AdministrativeAction",
                                                                "PayloadFormatInvalid",
                                                                "RetainNotSupported",
                                                                "QosNotSupported",
                                                                "UseAnotherServer",
                                                                "ServerMoved",
                                                                "SharedSubscriptionsNotSupported",
                                                                "ConnectionRateExceeded",
                                                                "MaximumConnectTime",
                                                                "SubscriptionIdentifiersNotSupported",
                                                                "WildcardSubscriptionsNotSupported"});

void Require(bool condition, const char* message) {
  if (!condition) throw Error(ErrorKind::InvalidArgument, message);
}

// `CheckTopicFilter` relies on the empty case being refused here, since it subtracts 1 from the
// size.
void CheckTopicText(std::string_view topic) {
  Require(!topic.empty(), "The topic must not be empty.");
  Require(topic.size() <= kLongestText, "The topic is too long.");
  // The text passes only if the conversion to valid UTF-8 leaves it unchanged. U+0000 needs its
  // own test because it is valid UTF-8, yet would cut the topic short where it is handed on as a C
  // string.
  Require(topic.find('\0') == topic.npos && ToValidUtf8(topic) == topic, "The topic must be UTF-8 without U+0000.");
}

}  // namespace

std::string NameOf(MqttReason reason) {
  if (reason == MqttReason::Success) return "NormalDisconnection";
  // Unsigned on purpose: 135 - 128 = 7 finds "NotAuthorized", while 4 - 128 wraps round to a huge
  // index, fails the bound below and gives "4". The table ends at 162, so 163 gives "163".
  const auto index = static_cast<std::size_t>(reason) - static_cast<std::size_t>(MqttReason::UnspecifiedError);
  return index < kFailureNames.size() ? std::string(kFailureNames[index]) : std::to_string(static_cast<int>(reason));
}

void CheckPublishTopic(std::string_view topic) {
  CheckTopicText(topic);
  Require(topic.find_first_of("+#") == topic.npos, "The topic of a message must not hold '+' or '#'.");
}

void CheckTopicFilter(std::string_view filter) {
  CheckTopicText(filter);
  // Without a '#', `find` gives `npos`, the largest value, which passes. In "a/#" it gives 2, and
  // 2 >= 3 - 1 passes; in "a/#/b" 2 >= 5 - 1 fails.
  Require(filter.find('#') >= filter.size() - 1, "'#' may only be the last character of a topic filter.");
}

}  // namespace quillmoor::net
