#pragma once

#include <condition_variable>
#include <map>
#include <memory>

#include "quillmoor/platform/base/mutex.h"
#include "quillmoor/transport/messaging/messaging_receiver.h"

namespace quillmoor::transport {

class ReconnectingBrokerClient;

// The game's one connection to the studio's message broker: it logs in as a player, reconnects by itself, and routes
// each message to the receivers of its topic. Any thread may call it. Events are raised on workers, and a handler may
// disconnect, dispose or reconnect the client.
class MessagingClient : public std::enable_shared_from_this<MessagingClient> {
 public:
  using ConnectFailedDelegate = std::function<void(net::MqttReason reason)>;
  using ConnectedDelegate = std::function<void()>;
  using DisConnectedDelegate = std::function<void(net::MqttReason reason, bool wasConnected)>;

  // `serverUrl` is a host without scheme or port; the port is a setting. Connects nothing.
  static std::shared_ptr<MessagingClient> Create(std::int32_t gameId, std::string serverUrl);
  ~MessagingClient();

  // Completes when the attempts have begun, not when the broker has answered. A client that is started is first
  // disconnected, and so loses its receivers.
  Task<> ConnectAsUser(std::int64_t uId, std::string token);

  // Ends the connection cleanly, and drops the queued messages and the receivers that are open now.
  Task<> Disconnect();

  // Closes the connection for good, and returns once the attempts to connect have ended. Unless a handler calls it, no
  // handler is running when it returns.
  void Dispose();

  // A receiver of topic T hears "c/T" and publishes to "s/T". It may be opened before the client is connected.
  std::shared_ptr<MessagingReceiver> OpenSubscribingConnection(const std::string& topic);
  std::shared_ptr<MessagingReceiver> OpenPublishingConnection(const std::string& topic);
  std::shared_ptr<MessagingReceiver> OpenBidirectionalConnections(const std::string& topic);
  void TerminateConnection(const MessagingReceiver& receiver);

  // Completes when the message is queued.
  Task<> Publish(std::string topic, std::string bytes, bool isBinary, std::optional<std::string> mime,
                 net::MqttQos qos);

  // The broker's reason, or ServerUnavailable when it gave none. After NotAuthorized no further attempt is made.
  Event<net::MqttReason> OnConnectionFailed;
  Event<> OnConnectionSuccess;

  // The reason, and whether a connection had been up. After AdministrativeAction no further attempt is made.
  Event<net::MqttReason, bool> OnDisConnect;

 private:
  MessagingClient(std::int32_t gameId, std::string serverUrl);

  std::shared_ptr<MessagingReceiver> Open(std::optional<std::string> subscribeTopic,
                                          std::optional<std::string> publishTopic);
  std::shared_ptr<MessagingReceiver> Find(std::uint32_t receiverId);
  Task<> StopAndDropReceivers();

  template <class... Args, class Handler>
  void Listen(Event<Args...>& event, Handler handler);

  // Runs handlers so that `Dispose` can wait for them.
  template <class F>
  void Notify(F raise);

  void HandleConnected();
  void HandleConnectFailed(const std::exception_ptr& error);
  Task<> HandleDisconnected(net::MqttDisconnection how);
  void Route(const net::MqttMessage& message);

  const std::int32_t _gameId;
  const std::string _serverUrl;
  const std::shared_ptr<ReconnectingBrokerClient> _mqttClient;

  // Of calls to `ConnectAsUser` and `Disconnect` that overlap, the latest decides how the client ends up.
  Mutex _requestMutex;
  std::uint64_t _latestRequest QM_GUARDED_BY(_requestMutex) = 0;

  Mutex _mutex;
  std::map<std::uint32_t, std::shared_ptr<MessagingReceiver>> _receivers QM_GUARDED_BY(_mutex);
  std::uint32_t _subscriptionId QM_GUARDED_BY(_mutex) = 1;
  bool _disposed QM_GUARDED_BY(_mutex) = false;
  int _runningHandlers QM_GUARDED_BY(_mutex) = 0;
  std::condition_variable _handlerEnded;
};

}  // namespace quillmoor::transport
