#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "quillmoor/platform/async/task.h"
#include "quillmoor/platform/base/event.h"
#include "quillmoor/platform/json/json.h"
#include "quillmoor/platform/net/mqtt/mqtt_types.h"

namespace quillmoor::transport {

class MessagingClient;

// One topic of a MessagingClient, which makes it. Any thread may publish and add or remove handlers. The events are
// raised on a worker, one message at a time, so handlers must be short.
class MessagingReceiver {
 public:
  using ReceivedMessageDelegate =
      std::function<void(const std::string& message, const std::optional<std::string>& mime)>;
  using ReceivedStringMessageDelegate = ReceivedMessageDelegate;

  MessagingReceiver(std::weak_ptr<MessagingClient> client, std::uint32_t subscriptionId,
                    std::optional<std::string> subscribeTopic, std::optional<std::string> publishTopic);

  // These complete when the message is queued. It is delivered at least once.
  Task<> Publish(std::string body, std::optional<std::string> mime, bool binary) const;
  Task<> PublishText(std::string_view text, std::optional<std::string> mime = {}) const;

  template <class T>
  Task<> PublishJson(const T& body) const {
    return PublishText(json::Write(body, {.WriteNulls = true}), "application/json");
  }

  void NotifyReceivedMessage(const std::string& message, net::MqttPayloadFormat format,
                             const std::optional<std::string>& mime) const;

  std::weak_ptr<MessagingClient> Client;
  std::uint32_t ReceiverId;
  std::optional<std::string> SubscribeTopic;
  std::optional<std::string> PublishTopic;

  // The payload and its content type: first the bytes of every message, then the text of one that is marked as text.
  Event<const std::string&, const std::optional<std::string>&> OnReceiveMessage;
  Event<const std::string&, const std::optional<std::string>&> OnReceiveStringMessage;
};

}  // namespace quillmoor::transport
