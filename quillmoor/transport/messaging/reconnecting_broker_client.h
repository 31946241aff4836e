#pragma once

#include <atomic>
#include <memory>

#include "quillmoor/platform/net/mqtt/mqtt_client.h"
#include "quillmoor/transport/messaging/managed_client_options.h"
#include "quillmoor/transport/messaging/outgoing_queue.h"

namespace quillmoor::transport {

// Keeps one MQTT connection alive. Callers only queue messages and record subscription wishes; a connection loop and
// a publishing loop on the workers carry them out, again after each reconnection. Any thread may call it, handlers
// included. A started client lives until it is stopped or disposed.
class ReconnectingBrokerClient : public std::enable_shared_from_this<ReconnectingBrokerClient> {
 public:
  // Takes over the MQTT client and disposes it in the end.
  static std::shared_ptr<ReconnectingBrokerClient> Create(std::shared_ptr<net::MqttClient> mqttClient,
                                                          BrokerLogger logger);

  // Completes once the connection loop is launched. Fails while an earlier loop is still running or ending.
  Task<> StartAsync(ManagedClientOptions options);

  // Drops the queued messages and forgets every subscription at once, and completes when the connection loop has
  // ended. An attempt to connect that is under way is not interrupted.
  Task<> StopAsync(bool cleanDisconnect);

  // Completes when no connection loop is running any more.
  Task<> WhenStopped() const;

  // These only record a wish, and throw their errors at once. A record holds exactly one topic filter.
  Task<> SubscribeAsync(net::MqttSubscribeOptions options);
  Task<> UnsubscribeAsync(const std::vector<std::string>& topics);

  // Complete when the message is queued, or skipped because the queue is full.
  Task<> EnqueueAsync(net::MqttMessage applicationMessage);
  Task<> EnqueueAsync(QueuedMessage applicationMessage);

  // Ends both loops and closes the connection without a DISCONNECT, and returns once the connection loop has ended: at
  // once, as the connection is closed first, even while an attempt to connect is under way. A handler of `Connected` or
  // `ConnectFailed`, which the loop waits for, does not wait for it, and nor does a worker for which the pool has no
  // thread to spare: that logs a warning instead.
  void Dispose();

  bool IsStarted() const;
  net::MqttClient& InternalClient() const { return *_mqttClient; }
  std::optional<ManagedClientOptions> Options() const;
  void SetOptions(ManagedClientOptions options);

  // The connection loop waits for the handlers of `Connected` and `ConnectFailed`, so these must not block on a stop.
  Event<>& Connected() { return _connected; }
  Event<const net::MqttDisconnection&>& Disconnected() const { return _mqttClient->Disconnected; }
  Event<const net::MqttMessage&>& MessageReceived() const { return _mqttClient->MessageReceived; }
  Event<const std::optional<net::MqttConnectResult>&, const std::exception_ptr&> ConnectFailed;
  Event<const QueuedMessage&, const std::exception_ptr&> MessageProcessed;  // the error is null after a success
  Event<const QueuedMessage&> MessageSkipped;

 private:
  class Loop;
  using LoopPtr = std::shared_ptr<Loop>;
  using Subscriptions = std::vector<net::MqttSubscribeOptions>;
  enum class Reconnection { StillConnected, Reconnected, Resumed, NotConnected };

  ReconnectingBrokerClient(std::shared_ptr<net::MqttClient> mqttClient, BrokerLogger logger);

  // Raises one of the notifications that the connection loop waits for.
  template <class... Args, class... Values>
  void RaiseInsideLoop(Event<Args...>& event, const Values&... values);

  // Each of the two loops keeps the client alive for the coroutines that it awaits.
  Task<> MaintainConnection(LoopPtr loop, CompletionSource<> ended);
  Task<> RunPass(LoopPtr loop);
  Task<Reconnection> CheckConnection(LoopPtr loop);
  Task<> SendDisconnect();
  Task<> SendSubscriptionChanges(LoopPtr loop);
  Task<> SendSubscriptions(Subscriptions records);
  Task<> SendUnsubscriptions(std::vector<std::string> filters);

  void StartPublishing(const Loop& connectionLoop);
  void StopPublishing();
  Task<> PublishQueuedMessages(LoopPtr loop);
  Task<> TryPublish(OutgoingQueue::Entry message);

  void StopLoops() QM_REQUIRES(_mutex);
  std::shared_ptr<const ManagedClientOptions> CurrentOptions() const { return _options.Get(); }
  void ThrowIfDisposed() const;
  void Log(BrokerLogLevel level, std::string_view message, std::exception_ptr error = nullptr) const;

  const std::shared_ptr<net::MqttClient> _mqttClient;
  const BrokerLogger _logger;
  Event<> _connected;
  Subscription _relayingConnected;
  Guarded<std::shared_ptr<const ManagedClientOptions>> _options;
  OutgoingQueue _messageQueue;
  std::atomic<bool> _disposed = false;
  std::atomic<bool> _isCleanDisconnect = false;

  mutable Mutex _mutex;
  LoopPtr _connectionLoop QM_GUARDED_BY(_mutex);  // from start to stop
  LoopPtr _publishingLoop QM_GUARDED_BY(_mutex);
  Task<> _maintainConnectionTask QM_GUARDED_BY(_mutex) = CompletedTask();
  Subscriptions _subscriptions QM_GUARDED_BY(_mutex);
  std::vector<std::string> _unsubscriptions QM_GUARDED_BY(_mutex);

  // What the broker has been asked for. Only the connection loop touches it.
  Subscriptions _reconnectSubscriptions;
};

}  // namespace quillmoor::transport
