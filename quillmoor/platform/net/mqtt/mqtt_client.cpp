#include "quillmoor/platform/net/mqtt/mqtt_client.h"

#include "quillmoor/platform/base/app_static.h"
#include "quillmoor/platform/base/log.h"
#include "quillmoor/platform/net/mqtt/paho_connection.h"

namespace quillmoor::net {
namespace {

struct AppLifetime {
  ~AppLifetime() { Ending.Raise(); }
  Event<> Ending;
};

AppStatic<AppLifetime> appLifetime;

// Uses a new connection for each attempt, so that nothing of one is ever sent on the next.
class PahoClient final : public MqttClient, public std::enable_shared_from_this<PahoClient> {
 public:
  ~PahoClient() override { Dispose(); }

  void DisposeWithApp() {
    _appEnding = appLifetime->Ending.Subscribe([weak = weak_from_this()] {
      if (const auto self = weak.lock()) self->Dispose();
    });
  }

  Task<MqttConnectResult> ConnectAsync(MqttConnectOptions options, std::stop_token stop) override {
    const auto self = shared_from_this();
    co_await EventsRaised(stop);
    ThrowIfStopped(stop);
    const auto connection = BeginConnection(std::move(options));
    const auto result = co_await connection->Open();
    // The connection may be lost at any moment, and nobody should hear of that before they hear of its start.
    const ScopeExit release([&] { connection->ReleaseNews(); });
    if (!_disposed) LogFailureOf([&] { Connected.Raise(); });
    co_return result;
  }

  Task<> DisconnectAsync() override {
    const auto connection = Current();
    if (connection && connection->IsOpen()) co_await connection->Disconnect();
  }

  Task<MqttReason> PublishAsync(const MqttMessage& message) override {
    return OnConnection([&](PahoConnection& connection) { return connection.Publish(message); });
  }

  Task<MqttReason> SubscribeAsync(const MqttSubscribeOptions& options) override {
    return OnConnection([&](PahoConnection& connection) { return connection.Subscribe(options); });
  }

  Task<MqttReason> UnsubscribeAsync(const std::vector<std::string>& filters) override {
    return OnConnection([&](PahoConnection& connection) { return connection.Unsubscribe(filters); });
  }

  bool IsConnected() const override {
    const auto connection = Current();
    return connection && connection->IsOpen();
  }

  void Dispose() override {
    _disposed = true;
    if (const auto connection = Current()) connection->Abort();
  }

 private:
  std::shared_ptr<PahoConnection> Current() const { return _connection.Get(); }

  template <class F>
  Task<MqttReason> OnConnection(F operation) const {
    if (const auto connection = Current()) return operation(*connection);
    return FailedTask<MqttReason>(NotConnectedError());
  }

  std::shared_ptr<PahoConnection> BeginConnection(MqttConnectOptions options) {
    return _connection.With([&](std::shared_ptr<PahoConnection>& current) {
      if (_disposed) throw Error(ErrorKind::Disposed, "The MQTT client is disposed.");
      if (current && !current->HasEnded()) throw Error(ErrorKind::InvalidOperation, "The MQTT client is in use.");
      return current = std::make_shared<PahoConnection>(
                 std::move(options), InTurn<MqttMessage, BrokerRelay::Claim>(&MqttClient::MessageReceived),
                 InTurn<MqttDisconnection>(&MqttClient::Disconnected));
    });
  }

  // A function that queues a raise of the event. What is kept with the value lives until the raise has returned.
  template <class T, class... Kept>
  std::function<void(T, Kept...)> InTurn(Event<const T&> MqttClient::* event) {
    return [weak = weak_from_this(), events = _events, event](T value, Kept... kept) {
      events.Post([weak, event, value = std::move(value), ... kept = std::move(kept)] {
        if (const auto self = weak.lock(); self && !self->_disposed) ((*self).*event).Raise(value);
      });
    };
  }

  // Also completes on a stop: the handler that holds up the queue may be waiting for that very stop to take effect.
  Task<> EventsRaised(std::stop_token stop) const {
    const CompletionSource<> raised;
    const auto complete = [raised] { PostToWorker([raised] { raised.SetValue(); }); };
    const std::stop_callback onStop(stop, complete);
    _events.Post(complete);
    co_await raised.GetTask();
  }

  const SerialQueue _events;
  Guarded<std::shared_ptr<PahoConnection>> _connection;
  std::atomic<bool> _disposed = false;
  Subscription _appEnding;
};

}  // namespace

std::shared_ptr<MqttClient> MakeMqttClient() {
  auto client = std::make_shared<PahoClient>();
  client->DisposeWithApp();
  return client;
}

}  // namespace quillmoor::net
