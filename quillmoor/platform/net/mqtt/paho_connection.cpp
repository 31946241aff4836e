/*
 * Drives one connection through Paho's asynchronous C API and turns its callbacks into tasks.
 * `Ask` registers a request and sends it; the callback leads to `Answer`, which completes the task
 * on a worker, unless the timeout or the end of the connection was first. The phase moves only
 * forward, and `End` alone sets the last one, whoever asks for it. Paho reaches the broker through
 * the relay, which reports breaches and the time of the last packet. Where both locks are needed,
 * `_handleMutex` is taken before `_mutex`.
 */
#include "quillmoor/platform/net/mqtt/paho_connection.h"

#include <algorithm>
#include <mutex>
#include <span>

#include <MQTTAsync.h>
#include <fmt/core.h>

#include "quillmoor/platform/base/log.h"

namespace quillmoor::net {
namespace {

// How many times Paho may connect to the relay for one attempt; see `PahoConnection::Connect`.
constexpr int kMostProxyHandshakes = 3;

std::exception_ptr CommunicationError(const std::string& message, ErrorKind kind = ErrorKind::Io) {
  return std::make_exception_ptr(MqttCommunicationError(message, kind));
}

// Either source of text may be null, hence the two fallbacks.
std::exception_ptr PahoError(int code, const char* message = nullptr) {
  if (!message) message = MQTTAsync_strerror(code);
  return CommunicationError(fmt::format("MQTT failure {}: {}", code, message ? message : "unknown"));
}

// The timer lives in the coroutine's frame, so it goes when the answer comes. A timeout completes
// only the task: the request stays listed, because Paho still holds its address and may answer
// late.
Task<MqttReason> WithinTimeout(CompletionSource<MqttReason> answer, Duration timeout) {
  const Timer timer(timeout, [answer] {
    answer.SetError(CommunicationError("The MQTT broker did not answer in time.", ErrorKind::Timeout));
  });
  co_return co_await answer.GetTask();
}

int CreateHandle(MQTTAsync& handle, const std::string& uri, const std::string& clientId) {
  MQTTAsync_createOptions options = MQTTAsync_createOptions_initializer5;
  return MQTTAsync_createWithOptions(&handle, uri.c_str(), clientId.c_str(), MQTTCLIENT_PERSISTENCE_NONE, nullptr,
                                     &options);
}

// Paho tears itself down with its last handle, which takes up to a second and races with the making of the next one.
// So one handle stays for good, unconnected.
void KeepPahoAlive() {
  static std::once_flag once;
  std::call_once(once, [] {
    MQTTAsync anchor = nullptr;
    CreateHandle(anchor, "tcp://localhost", "anchor");
  });
}

std::string UriOf(const MqttConnectOptions& options) {
  const bool bareIpv6 = options.Host.find(':') != std::string::npos && !options.Host.starts_with('[');
  return fmt::format("tcp://{}:{}", bareIpv6 ? "[" + options.Host + "]" : options.Host, options.Port);
}

std::span<const MQTTProperty> Each(const MQTTProperties& properties) {
  return {properties.array, static_cast<std::size_t>(properties.count)};
}

std::string TextOf(const MQTTProperty& property) {
  return {property.value.data.data, static_cast<std::size_t>(property.value.data.len)};
}

// Copies all it keeps, since `Arrived` frees Paho's message straight afterwards. A message may
// carry several subscription identifiers, so these are appended.
MqttMessage ToMessage(std::string topic, const MQTTAsync_message& incoming) {
  MqttMessage message{.Topic = std::move(topic), .Qos = static_cast<MqttQos>(incoming.qos)};
  message.Payload.assign(static_cast<const char*>(incoming.payload), incoming.payloadlen);
  for (const auto& property : Each(incoming.properties)) {
    if (property.identifier == MQTTPROPERTY_CODE_SUBSCRIPTION_IDENTIFIER) {
      message.SubscriptionIds.push_back(property.value.integer4);
    } else if (property.identifier == MQTTPROPERTY_CODE_CONTENT_TYPE) {
      message.ContentType = TextOf(property);
    } else if (property.identifier == MQTTPROPERTY_CODE_PAYLOAD_FORMAT_INDICATOR && property.value.byte == 1) {
      message.Format = MqttPayloadFormat::Text;
    }
  }
  return message;
}

// What a message takes while it waits for the game, near enough.
std::size_t FootprintOf(const MqttMessage& message) {
  return sizeof message + message.Topic.size() + message.Payload.size() + message.ContentType.value_or("").size() +
         message.SubscriptionIds.size() * sizeof(std::uint32_t);
}

// The properties of an outgoing packet.
class Properties {
 public:
  Properties() = default;
  // The list owns memory that the destructor frees, so a copy would free it twice.
  Properties(const Properties&) = delete;
  ~Properties() { MQTTProperties_free(&_list); }

  void Add(const MQTTProperty& property) { MQTTProperties_add(&_list, &property); }
  const MQTTProperties& List() const { return _list; }

 private:
  MQTTProperties _list = MQTTProperties_initializer;
};

}  // namespace

std::exception_ptr NotConnectedError() {
  return CommunicationError("The MQTT client is not connected.");
}

// Callbacks given with a single call get its `Request` as context; `Lost`, `Arrived` and
// `Dismissed` are set on the handle and get the connection.
struct PahoConnection::Callbacks {
  static MQTTAsync_responseOptions For(Request* request) {
    MQTTAsync_responseOptions options = MQTTAsync_responseOptions_initializer;
    options.context = request;
    options.onSuccess5 = Succeeded;
    options.onFailure5 = Failed;
    return options;
  }

  static void Succeeded(void* context, MQTTAsync_successData5*) {
    auto* const request = static_cast<Request*>(context);
    request->Connection->Answer(request, MqttReason::Success);
  }

  // A reason from 128 up is the broker's answer and becomes the task's value, such as 135 for
  // NotAuthorized. With any lower reason the failure is Paho's own, and the task throws.
  static void Failed(void* context, MQTTAsync_failureData5* failure) {
    auto* const request = static_cast<Request*>(context);
    const auto reason = static_cast<MqttReason>(failure->reasonCode);
    request->Connection->Answer(request, reason,
                                IsFailure(reason) ? nullptr : PahoError(failure->code, failure->message));
  }

  static void Accepted(void* context, MQTTAsync_successData5* success) {
    auto& connection = *static_cast<Request*>(context)->Connection;
    {
      const Lock lock(connection._mutex);
      // The attempt may have ended while the CONNACK was on its way. `End` has then already failed
      // the request, and the connection must not open again.
      if (connection._phase != Phase::Opening) return;
      connection._phase = Phase::Open;
      connection._sessionPresent = success->alt.connect.sessionPresent;
      // Set under the same lock as the phase, so that no message can slip past to the listener
      // before `ReleaseNews`.
      connection._heldNews.emplace();
      connection.Watch();
    }
    Succeeded(context, success);
  }

  // The reason of a CONNACK arrives as the error code.
  static void NotAccepted(void* context, MQTTAsync_failureData5* failure) {
    // Paho's own errors are negative: -1 becomes 0, which is no failure reason, so `Failed`
    // reports an error. A refusal such as 135 passes through unchanged.
    failure->reasonCode = static_cast<MQTTReasonCodes>(std::clamp(failure->code, 0, 255));
    Failed(context, failure);
  }

  static int Arrived(void* context, char* topic, int topicLength, MQTTAsync_message* incoming) {
    auto& connection = *static_cast<PahoConnection*>(context);
    // A length of 0 means that the topic ends at its NUL.
    const std::string_view name = topicLength > 0 ? std::string_view(topic, topicLength) : std::string_view(topic);
    auto message = ToMessage(std::string(name), *incoming);
    MQTTAsync_freeMessage(&incoming);
    MQTTAsync_free(topic);
    // The claim stays with the message, held or not. If the connection has ended, both are dropped
    // here, which keeps the end the last thing that listeners hear.
    auto claim = connection._relay.Admit(FootprintOf(message));
    const Lock lock(connection._mutex);
    if (connection._phase != Phase::Ended)
      Tell(connection, connection._onMessage, std::move(message), std::move(claim));
    // Tells Paho that the message was taken. With 0 it would deliver again a message that is
    // already freed.
    return 1;
  }

  static void Lost(void* context, char*) {
    auto& connection = *static_cast<PahoConnection*>(context);
    // A connection that the relay cut for a breach ends with that reason; any other loss keeps the
    // default, UnspecifiedError.
    auto breach = connection._relay.Breach();
    breach ? connection.EndFor(std::move(*breach)) : connection.End({});
  }

  static void Dismissed(void* context, MQTTProperties* properties, MQTTReasonCodes reason) {
    MqttDisconnection how{.Reason = static_cast<MqttReason>(reason)};
    for (const auto& property : Each(*properties)) {
      if (property.identifier == MQTTPROPERTY_CODE_REASON_STRING) how.ReasonText = TextOf(property);
    }
    static_cast<PahoConnection*>(context)->End(std::move(how));
  }

  template <class... News>
  static void Tell(PahoConnection& connection, const std::function<void(News...)>& listener, News... news)
      QM_REQUIRES(connection._mutex) {
    if (!connection._heldNews) return listener(std::move(news)...);
    // Capturing the listener by reference works because it is a member of the connection that also
    // holds this list.
    connection._heldNews->push_back(
        [&listener, ... news = std::move(news)]() mutable { listener(std::move(news)...); });
  }
};

PahoConnection::PahoConnection(MqttConnectOptions options,
                               std::function<void(MqttMessage, BrokerRelay::Claim)> onMessage,
                               std::function<void(MqttDisconnection)> onEnded)
    : _options(std::move(options)),
      _onMessage(std::move(onMessage)),
      _onEnded(std::move(onEnded)),
      _relay(_options.Host, _options.Port, _options.MaximumPacketSize) {}

PahoConnection::~PahoConnection() {
  // `End` can't post the destruction from here, as `weak_from_this` no longer gives an owner. So
  // the handle is destroyed directly, before the members that its callbacks use.
  Abort();
  DestroyHandle();
}

Task<MqttConnectResult> PahoConnection::Open() {
  const auto self = shared_from_this();
  KeepPahoAlive();
  try {
    const auto reason = co_await Connect();
    if (IsFailure(reason)) throw MqttRefusedError(reason, fmt::format("The broker refused: {}.", NameOf(reason)));
  } catch (...) {
    // The timeout can win just after `Accepted` has opened the connection. The news of its end is
    // then held back, and without `ReleaseNews` would never be heard.
    Abort();
    ReleaseNews();
    throw;
  }
  const Lock lock(_mutex);
  co_return MqttConnectResult{.SessionPresent = _sessionPresent};
}

// On a busy machine Paho may take the relay's early answer for the broker's first bytes and fail before it has given
// the secret (docs/broker_guard.md). Nothing has then reached the broker, so the handshake is made again at once, on
// the same handle and relay, and no one hears of the failed one.
Task<MqttReason> PahoConnection::Connect() {
  // A failed handshake leaves the phase at Opening, so `Ask` lets the next one through. A refusal
  // is returned as a value and a timeout is not of kind Io, so neither is repeated.
  for (int handshakes = 1;; ++handshakes) {
    try {
      co_return co_await Ask(Phase::Opening, std::bind_front(&PahoConnection::SendConnect, this));
    } catch (const MqttCommunicationError&) {
      const bool beforeTheRelay = !_relay.PahoGaveTheSecret() && KindOf(std::current_exception()) == ErrorKind::Io;
      if (!beforeTheRelay || handshakes == kMostProxyHandshakes || HasEnded()) throw;
    }
  }
}

// `handle` is the connection's own `_handle`, so a repeated handshake finds it set and skips the
// creation. A `Timeout` of 100 s gives Paho 102 s.
int PahoConnection::SendConnect(MQTTAsync& handle, Request* request) {
  if (!handle) {
    if (const int code = CreateHandle(handle, UriOf(_options), _options.ClientId)) return code;
    MQTTAsync_setCallbacks(handle, this, Callbacks::Lost, Callbacks::Arrived, nullptr);
    MQTTAsync_setDisconnected(handle, this, Callbacks::Dismissed);
  }

  MQTTAsync_connectOptions connect = MQTTAsync_connectOptions_initializer5;
  connect.keepAliveInterval = static_cast<int>(_options.KeepAlive.count());
  // Our own timer comes first.
  connect.connectTimeout = static_cast<int>(std::min(ToSeconds(_options.Timeout), 86'400.0)) + 2;
  Properties properties;  // Paho copies them
  if (_options.MaximumPacketSize != 0) {
    properties.Add({MQTTPROPERTY_CODE_MAXIMUM_PACKET_SIZE, {.integer4 = _options.MaximumPacketSize}});
    connect.connectProperties = const_cast<MQTTProperties*>(&properties.List());
  }
  connect.httpProxy = _relay.ProxyAddress().c_str();
  if (_options.UserName) connect.username = _options.UserName->c_str();
  // Passed with its length, so a password may hold a NUL.
  if (const auto& password = _options.Password)
    connect.binarypwd = {static_cast<int>(password->size()), password->data()};
  connect.context = request;
  // These replace the usual pair because the phase must change before the task completes: whoever
  // awaits it may publish at once.
  connect.onSuccess5 = Callbacks::Accepted;
  connect.onFailure5 = Callbacks::NotAccepted;
  return MQTTAsync_connect(handle, &connect);
}

void PahoConnection::ReleaseNews() {
  // Held throughout, so that newer news can't overtake the held news. After the reset, `Tell`
  // calls the listeners directly; a second release does nothing.
  const Lock lock(_mutex);
  if (!_heldNews) return;
  for (const auto& tell : *_heldNews) tell();
  _heldNews.reset();
}

Task<MqttReason> PahoConnection::Publish(const MqttMessage& message) {
  Properties properties;
  if (message.Format == MqttPayloadFormat::Text) {
    properties.Add({MQTTPROPERTY_CODE_PAYLOAD_FORMAT_INDICATOR, {.byte = 1}});
  }
  if (const auto& type = message.ContentType) {
    MQTTProperty property{MQTTPROPERTY_CODE_CONTENT_TYPE, {}};
    property.value.data = {static_cast<int>(type->size()), const_cast<char*>(type->data())};
    properties.Add(property);
  }
  MQTTAsync_message outgoing = MQTTAsync_message_initializer;
  outgoing.payload = const_cast<char*>(message.Payload.data());
  outgoing.payloadlen = static_cast<int>(message.Payload.size());
  outgoing.qos = static_cast<int>(message.Qos);
  outgoing.properties = properties.List();
  // Capturing locals by reference is sound because `Ask` calls `send` before it returns and
  // doesn't keep it. Paho copies what it needs during the call, so the task doesn't depend on
  // `message`.
  return Ask(Phase::Open, [&](MQTTAsync handle, Request* request) {
    auto response = Callbacks::For(request);
    return MQTTAsync_sendMessage(handle, message.Topic.c_str(), &outgoing, &response);
  });
}

Task<MqttReason> PahoConnection::Subscribe(const MqttSubscribeOptions& options) {
  Properties properties;
  // MQTT forbids an identifier of 0, so it is left out instead of sent.
  if (options.SubscriptionId != 0) {
    properties.Add({MQTTPROPERTY_CODE_SUBSCRIPTION_IDENTIFIER, {.integer4 = options.SubscriptionId}});
  }
  std::vector<char*> topics;
  std::vector<int> levels;
  for (const auto& filter : options.Filters) {
    topics.push_back(const_cast<char*>(filter.Topic.c_str()));
    levels.push_back(static_cast<int>(filter.MaximumQos));
    // Before the broker can send anything at that QoS.
    _relay.AllowQos(filter.MaximumQos);
  }
  return Ask(Phase::Open, [&](MQTTAsync handle, Request* request) {
    auto response = Callbacks::For(request);
    response.properties = properties.List();
    return MQTTAsync_subscribeMany(handle, static_cast<int>(topics.size()), topics.data(), levels.data(), &response);
  });
}

Task<MqttReason> PahoConnection::Unsubscribe(const std::vector<std::string>& filters) {
  std::vector<char*> topics;
  for (const auto& filter : filters) topics.push_back(const_cast<char*>(filter.c_str()));
  return Ask(Phase::Open, [&](MQTTAsync handle, Request* request) {
    auto response = Callbacks::For(request);
    return MQTTAsync_unsubscribeMany(handle, static_cast<int>(topics.size()), topics.data(), &response);
  });
}

Task<> PahoConnection::Disconnect() {
  const auto self = shared_from_this();
  // Runs even if the DISCONNECT fails or gets no answer, and also ends an attempt that is still
  // opening. It is declared after `self`, so it runs while the connection is still owned.
  const ScopeExit end([&] { self->End({.Reason = MqttReason::Success}, true); });
  co_await Ask(Phase::Open, [](MQTTAsync handle, Request* request) {
    MQTTAsync_disconnectOptions options = MQTTAsync_disconnectOptions_initializer5;
    options.context = request;
    options.onSuccess5 = Callbacks::Succeeded;
    options.onFailure5 = Callbacks::Failed;
    return MQTTAsync_disconnect(handle, &options);
  });
}

bool PahoConnection::IsOpen() const {
  const Lock lock(_mutex);
  return _phase == Phase::Open;
}

bool PahoConnection::HasEnded() const {
  const Lock lock(_mutex);
  return _phase == Phase::Ended;
}

Task<MqttReason> PahoConnection::Ask(Phase phase, const std::function<int(void*&, Request*)>& send) {
  const CompletionSource<MqttReason> answer;
  {
    // Held across the send so that `DestroyHandle` can't free the handle in use. Once that has run
    // the phase is Ended, and the check below turns every later call away.
    const Lock handleLock(_handleMutex);
    Request* request = nullptr;
    {
      const Lock lock(_mutex);
      if (_phase != phase) return FailedTask<MqttReason>(NotConnectedError());
      // Listed before the send, as Paho may answer from its own thread before `send` returns. A
      // `std::list` keeps the address valid while other requests come and go.
      request = &_requests.emplace_back(Request{this, answer});
    }
    // Paho makes no callback for a call that it rejects, so the request is answered here.
    if (const int code = send(_handle, request)) Answer(request, MqttReason::UnspecifiedError, PahoError(code));
  }
  return WithinTimeout(answer, _options.Timeout);
}

// Destroys the request, so its pointer must not be used afterwards. The outcome is posted because
// awaiting code must not resume inside Paho's lock.
void PahoConnection::Answer(Request* request, MqttReason reason, std::exception_ptr error) {
  const Lock lock(_mutex);
  PostToWorker([answer = std::move(request->Outcome), reason, error = std::move(error)] {
    error ? answer.SetError(error) : answer.SetValue(reason);
  });
  _requests.remove_if([request](const Request& other) { return &other == request; });
}

void PahoConnection::End(MqttDisconnection how, bool saidGoodbye) {
  const Lock lock(_mutex);
  // The first end decides the reason: a `Lost` that follows a `Dismissed` changes nothing.
  if (_phase == Phase::Ended) return;
  // True only from Open; an attempt that ends while Opening reports false.
  how.WasConnected = std::exchange(_phase, Phase::Ended) == Phase::Open;
  // Otherwise the DISCONNECT that destroying the handle sends must not pass.
  saidGoodbye ? _relay.CloseAfterWhatPahoWrote() : _relay.CloseAtOnce();
  _watchdog.Cancel();
  Callbacks::Tell(*this, _onEnded, std::move(how));
  // The requests are failed but stay listed, since Paho may still call back with their addresses
  // until the handle is destroyed.
  for (const auto& request : _requests) {
    PostToWorker([answer = request.Outcome] { answer.SetError(CommunicationError("The MQTT connection has ended.")); });
  }
  // Paho's lock may be held by this very thread, or for as long as a host name takes to resolve.
  PostToWorker([self = weak_from_this().lock()] {
    // The captured owner keeps the connection alive until then. It is null when the destructor
    // called `End`.
    if (self) self->DestroyHandle();
  });
}

// Paho pings the broker after a keep-alive without traffic, and ends the connection when the answer is a keep-alive
// late; but it counts any byte as an answer, so a packet that trickles in keeps the connection up for good.
void PahoConnection::Watch() {
  // With a keep-alive of 15 s the limit is 22.5 s. If the last packet completed 10 s ago, the
  // timer is set for the remaining 12.5 s and then looks again, so arriving packets never touch
  // it. Before the first packet the idle time counts as none.
  if (_options.KeepAlive.count() == 0) return;
  const auto limit = Duration(_options.KeepAlive) * 3 / 2;
  const auto idle = Clock::Now() - _relay.LastPacketAt().value_or(Clock::Now());
  if (idle < limit) {
    _watchdog = Timer(limit - idle, [weak = weak_from_this()] {
      const auto self = weak.lock();
      if (!self) return;
      const Lock lock(self->_mutex);
      // The connection may have ended while this waited for the lock.
      if (self->_phase == Phase::Open) self->Watch();
    });
    return;
  }
  // `_mutex` is held here and `End` takes it, so the end has to be posted.
  EndFor({MqttReason::KeepAliveTimeout,
          fmt::format("The broker completed no packet in {:.1f} s, so the connection was closed.", ToSeconds(idle))});
}

// One worker logs the warning and then ends the connection, so that whoever hears of the end finds the warning logged.
void PahoConnection::EndFor(BrokerBreach breach) {
  PostToWorker([weak = weak_from_this(), breach = std::move(breach)] {
    LogWarning(breach.Warning);
    if (const auto self = weak.lock()) self->End({.Reason = breach.Reason});
  });
}

void PahoConnection::DestroyHandle() {
  const Lock lock(_handleMutex);
  // Paho sets the handle to null, so the posted call and the destructor's may both come, in either
  // order.
  if (_handle) MQTTAsync_destroy(&_handle);
}

}  // namespace quillmoor::net
