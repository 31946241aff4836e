/*
 * Turns the events of a reconnecting MQTT client into the game's connection events and hands each
 * message to the receivers named by its subscription identifiers. Broker events enter through
 * Listen and run inside Notify, which counts running handlers so that Dispose can wait for them.
 * Open subscribes under a fresh id and stores the receiver under that id, which is how Route finds
 * it again. _requestMutex puts connect and disconnect requests in order and is taken before
 * _mutex, which guards the receivers and the handler count.
 */
#include "quillmoor/transport/messaging/messaging_client.h"

#include <random>

#include "quillmoor/kit/settings.h"
#include "quillmoor/platform/base/app_static.h"
#include "quillmoor/platform/base/log.h"
#include "quillmoor/transport/messaging/reconnecting_broker_client.h"

namespace quillmoor::transport {
namespace {

using net::MqttReason;

constexpr auto kSubscribePrefix = "c/";
constexpr auto kPublishPrefix = "s/";
constexpr auto kReceiverQos = net::MqttQos::AtLeastOnce;

// One engine serves all clients of the process, so it sits behind a guard. The default
// distribution yields 0 to 2147483647, so the client id gets no minus sign.
struct ClientIdRandom {
  std::int32_t Next() {
    return Engine.With([](auto& engine) { return std::uniform_int_distribution<std::int32_t>()(engine); });
  }

  Guarded<std::minstd_rand> Engine{std::minstd_rand(std::random_device()())};
};

AppStatic<ClientIdRandom> clientIdRandom;

// Belongs to the thread, not to a client: it tells Dispose that the caller is itself a handler,
// which would otherwise wait for its own end.
thread_local bool insideHandler = false;

}  // namespace

// The listeners are added here and not in the constructor, because weak_from_this works only once
// a shared_ptr owns the object.
std::shared_ptr<MessagingClient> MessagingClient::Create(std::int32_t gameId, std::string serverUrl) {
  const std::shared_ptr<MessagingClient> client(new MessagingClient(gameId, std::move(serverUrl)));
  auto& managed = *client->_mqttClient;
  client->Listen(managed.Connected(), [](MessagingClient& self) { self.HandleConnected(); });
  client->Listen(managed.ConnectFailed,
                 [](MessagingClient& self, const auto&, const auto& error) { self.HandleConnectFailed(error); });
  // This handler is a coroutine, so Notify counts it only up to its first suspension.
  client->Listen(managed.Disconnected(),
                 [](MessagingClient& self, const auto& how) { self.HandleDisconnected(how).Forget(); });
  client->Listen(managed.MessageReceived(), [](MessagingClient& self, const auto& message) { self.Route(message); });
  return client;
}

MessagingClient::MessagingClient(std::int32_t gameId, std::string serverUrl)
    : _gameId(gameId),
      _serverUrl(std::move(serverUrl)),
      _mqttClient(ReconnectingBrokerClient::Create(net::MakeMqttClient(), [](const BrokerLogLine&) {})) {}

MessagingClient::~MessagingClient() {
  _mqttClient->Dispose();
}

Task<> MessagingClient::ConnectAsUser(std::int64_t uId, std::string token) {
  const auto self = shared_from_this();
  const auto settings = kit::Settings::Current();
  // For game 7 and user 42 the id reads like 7_42_981. An MQTT broker closes the older of two
  // connections with the same client id, which the random part makes unlikely.
  net::MqttConnectOptions connection{
      .Host = _serverUrl,
      .Port = settings->BrokerPort,
      .ClientId = fmt::format("{0}_{1}_{2}", _gameId, uId, clientIdRandom->Next()),
      .UserName = std::to_string(uId),
      .Password = std::move(token),
      .MaximumPacketSize = settings->BrokerMaximumPacketSize,
  };
  std::uint64_t request = 0;
  Task<> stopped;
  {
    const Lock lock(_requestMutex);
    // If two calls overlap, they draw 1 and 2. The first then finds 2 at the check below and
    // starts nothing.
    request = ++_latestRequest;
    // A client that the broker has turned away is no longer started, though its loop may still be ending.
    stopped = _mqttClient->IsStarted() ? StopAndDropReceivers() : _mqttClient->WhenStopped();
  }
  co_await stopped;
  const Lock lock(_requestMutex);
  // Check and start share the lock, so no newer request can come between them.
  if (request == _latestRequest) _mqttClient->StartAsync({.Connection = std::move(connection)}).Get();
}

Task<> MessagingClient::Disconnect() {
  const Lock lock(_requestMutex);
  // Outdates a ConnectAsUser that is still waiting for its stop, which then does not start the
  // client.
  ++_latestRequest;
  return StopAndDropReceivers();
}

Task<> MessagingClient::StopAndDropReceivers() {
  const auto self = shared_from_this();
  Task<> stopped;
  std::uint32_t firstKept = 0;
  {
    const Lock lock(_mutex);
    // Ids rise, so the next id marks the border. With receivers 1 and 2 open it is 3, and a
    // receiver opened during the stop gets 3 and stays.
    firstKept = _subscriptionId;
    stopped = _mqttClient->StopAsync(true);
  }
  co_await stopped;
  std::vector<std::shared_ptr<MessagingReceiver>> dropped;  // their handlers die outside the lock
  const Lock lock(_mutex);
  while (!_receivers.empty() && _receivers.begin()->first < firstKept) {
    dropped.push_back(std::move(_receivers.extract(_receivers.begin()).mapped()));
  }
}

void MessagingClient::Dispose() {
  _mqttClient->Dispose();
  Lock lock(_mutex);
  // From here Notify lets no new handler in, so the count can only fall.
  _disposed = true;
  while (!insideHandler && _runningHandlers > 0) lock.Wait(_handlerEnded);
}

std::shared_ptr<MessagingReceiver> MessagingClient::OpenSubscribingConnection(const std::string& topic) {
  return Open(kSubscribePrefix + topic, std::nullopt);
}

std::shared_ptr<MessagingReceiver> MessagingClient::OpenPublishingConnection(const std::string& topic) {
  return Open(std::nullopt, kPublishPrefix + topic);
}

std::shared_ptr<MessagingReceiver> MessagingClient::OpenBidirectionalConnections(const std::string& topic) {
  return Open(kSubscribePrefix + topic, kPublishPrefix + topic);
}

std::shared_ptr<MessagingReceiver> MessagingClient::Open(std::optional<std::string> subscribeTopic,
                                                         std::optional<std::string> publishTopic) {
  // One lock over both steps: no message finds the receiver missing, and a filter that is refused leaves none behind.
  const Lock lock(_mutex);
  // A receiver that only publishes takes an id too. Counting starts at 1, as MQTT forbids a
  // subscription identifier of 0.
  const auto id = _subscriptionId++;
  if (subscribeTopic) _mqttClient->SubscribeAsync({{{*subscribeTopic, kReceiverQos}}, id}).Forget();
  return _receivers[id] = std::make_shared<MessagingReceiver>(weak_from_this(), id, std::move(subscribeTopic),
                                                              std::move(publishTopic));
}

void MessagingClient::TerminateConnection(const MessagingReceiver& receiver) {
  // Ids are unique only within one client, so another client's receiver could otherwise remove a
  // stranger with the same id.
  if (receiver.Client.lock().get() != this)
    throw Error(ErrorKind::InvalidOperation, "Receiver not created by this client");
  decltype(_receivers)::node_type removed;  // its handlers die outside the lock
  const Lock lock(_mutex);
  removed = _receivers.extract(receiver.ReceiverId);
  if (receiver.SubscribeTopic) _mqttClient->UnsubscribeAsync({*receiver.SubscribeTopic}).Forget();
}

Task<> MessagingClient::Publish(std::string topic, std::string bytes, bool isBinary, std::optional<std::string> mime,
                                net::MqttQos qos) {
  return _mqttClient->EnqueueAsync(net::MqttMessage{
      .Topic = std::move(topic),
      .Payload = std::move(bytes),
      .Format = isBinary ? net::MqttPayloadFormat::Bytes : net::MqttPayloadFormat::Text,
      .ContentType = std::move(mime),
      .Qos = qos,
  });
}

template <class... Args, class Handler>
void MessagingClient::Listen(Event<Args...>& event, Handler handler) {
  // The weak pointer keeps the listener from holding the client alive. The locked one keeps it
  // alive until the handler returns, even if the handler drops the last outside reference.
  event.Add([weak = weak_from_this(), handler](Args... args) {
    if (const auto self = weak.lock()) self->Notify([&] { handler(*self, args...); });
  });
}

template <class F>
void MessagingClient::Notify(F raise) {
  {
    // The check and the count are one step, so Dispose either sees this handler or keeps it from
    // starting.
    const Lock lock(_mutex);
    if (_disposed) return;
    ++_runningHandlers;
  }
  // Handlers can nest, as HandleDisconnected does, so the former value is restored instead of
  // false.
  const bool wasInside = std::exchange(insideHandler, true);
  LogFailureOf(raise);
  insideHandler = wasInside;
  const Lock lock(_mutex);
  if (--_runningHandlers == 0 && _disposed) _handlerEnded.notify_all();
}

void MessagingClient::HandleConnected() {
  LogInfo("Connected to messageing broker");
  OnConnectionSuccess.Raise();
}

void MessagingClient::HandleConnectFailed(const std::exception_ptr& error) {
  LogInfo("failed connecting to messageing broker: {0}", Describe(error));
  const auto* const refusal = ErrorAs<net::MqttRefusedError>(error);
  const auto reason = refusal ? refusal->Reason() : MqttReason::ServerUnavailable;
  // The stop can only finish once this handler has returned. One that is already under way has done all there is to do.
  if (reason == MqttReason::NotAuthorized && _mqttClient->IsStarted()) (void)_mqttClient->StopAsync(true);
  // Raised after the stop has begun, so a handler that connects again finds the client no longer
  // started and just waits for that stop.
  OnConnectionFailed.Raise(reason);
}

Task<> MessagingClient::HandleDisconnected(net::MqttDisconnection how) {
  const auto self = shared_from_this();
  LogInfo("disconnected from mqtt server, reason: {0} {1}, wasConnected: {2}", NameOf(how.Reason), how.ReasonText,
          how.WasConnected ? "True" : "False");
  if (how.Reason == MqttReason::AdministrativeAction) co_await Settled(_mqttClient->StopAsync(true));
  // The handler count of the event may have been given back during the wait, so this part is
  // counted anew, and stays silent after Dispose.
  Notify([&] { OnDisConnect.Raise(how.Reason, how.WasConnected); });
}

void MessagingClient::Route(const net::MqttMessage& message) {
  // The try encloses the whole loop: when a handler throws, the receivers after it miss this
  // message.
  try {
    for (const auto id : message.SubscriptionIds) {
      if (const auto receiver = Find(id))
        receiver->NotifyReceivedMessage(message.Payload, message.Format, message.ContentType);
    }
  } catch (...) {
    LogWarning("Unexpected exception when handling message");
    LogWarning(Describe(std::current_exception()));
  }
}

std::shared_ptr<MessagingReceiver> MessagingClient::Find(std::uint32_t receiverId) {
  // The lock ends with the lookup, so handlers run without it and may open or end receivers. The
  // returned pointer keeps a receiver alive that is removed meanwhile.
  const Lock lock(_mutex);
  const auto found = _receivers.find(receiverId);
  return found == _receivers.end() ? nullptr : found->second;
}

}  // namespace quillmoor::transport
