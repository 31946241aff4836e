#pragma once

#include <memory>
#include <stop_token>

#include "quillmoor/platform/async/task.h"
#include "quillmoor/platform/base/event.h"
#include "quillmoor/platform/net/mqtt/mqtt_types.h"

namespace quillmoor::net {

// One MQTT 5 connection at a time. It never reconnects or sends anything again by itself. Any thread may call it,
// handlers included; tasks complete and events are raised on workers. An operation that gets no answer, for want of a
// connection or in time, fails with an MqttCommunicationError.
class MqttClient {
 public:
  virtual ~MqttClient() = default;

  // Begins once the events of earlier connections have been raised; a stop cancels it only until then.
  virtual Task<MqttConnectResult> ConnectAsync(MqttConnectOptions options, std::stop_token stop = {}) = 0;

  // Sends a DISCONNECT, if there is a connection, and closes it.
  virtual Task<> DisconnectAsync() = 0;

  // These complete with the broker's answer, which may be a refusal.
  virtual Task<MqttReason> PublishAsync(const MqttMessage& message) = 0;
  virtual Task<MqttReason> SubscribeAsync(const MqttSubscribeOptions& options) = 0;
  virtual Task<MqttReason> UnsubscribeAsync(const std::vector<std::string>& filters) = 0;

  virtual bool IsConnected() const = 0;

  // Closes the connection without a DISCONNECT and without waiting. No event is raised for it, or after it.
  virtual void Dispose() = 0;

  // Raised inside `ConnectAsync`.
  Event<> Connected;

  // These two are raised one at a time and in order, apart from every call. A failed attempt is a disconnection too.
  Event<const MqttDisconnection&> Disconnected;
  Event<const MqttMessage&> MessageReceived;
};

// The client disposes itself when it is destroyed or the app shuts down.
std::shared_ptr<MqttClient> MakeMqttClient();

}  // namespace quillmoor::net
