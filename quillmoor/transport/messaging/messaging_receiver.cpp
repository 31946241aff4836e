#include "quillmoor/transport/messaging/messaging_receiver.h"

#include "quillmoor/platform/base/text.h"
#include "quillmoor/transport/messaging/messaging_client.h"

namespace quillmoor::transport {

MessagingReceiver::MessagingReceiver(std::weak_ptr<MessagingClient> client, std::uint32_t subscriptionId,
                                     std::optional<std::string> subscribeTopic, std::optional<std::string> publishTopic)
    : Client(std::move(client)),
      ReceiverId(subscriptionId),
      SubscribeTopic(std::move(subscribeTopic)),
      PublishTopic(std::move(publishTopic)) {}

Task<> MessagingReceiver::Publish(std::string body, std::optional<std::string> mime, bool binary) const {
  const auto client = Client.lock();
  if (!client) return FailedTask(MakeError(ErrorKind::Disposed, "The messaging client is gone."));
  return client->Publish(PublishTopic.value_or(""), std::move(body), binary, std::move(mime),
                         net::MqttQos::AtLeastOnce);
}

Task<> MessagingReceiver::PublishText(std::string_view text, std::optional<std::string> mime) const {
  // A broker may refuse text that is not UTF-8, and a refused message holds up the queue.
  return Publish(ToValidUtf8(text), std::move(mime), false);
}

void MessagingReceiver::NotifyReceivedMessage(const std::string& message, net::MqttPayloadFormat format,
                                              const std::optional<std::string>& mime) const {
  OnReceiveMessage.Raise(message, mime);
  if (format != net::MqttPayloadFormat::Text || OnReceiveStringMessage.Empty()) return;
  // Text that is whole, as nearly all is, goes out as it came, without a copy.
  IsValidUtf8(message) ? OnReceiveStringMessage.Raise(message, mime)
                       : OnReceiveStringMessage.Raise(ToValidUtf8(message), mime);
}

}  // namespace quillmoor::transport
