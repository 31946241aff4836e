/*
 * Keeps a broker connection going with two coroutines on worker threads: one connects, repeats
 * subscriptions and sends new wishes, the other publishes the head of the queue while the
 * connection is up. Public calls change state under `_mutex` and wake the loop concerned. Each run
 * has its own Loop object, so a stop can detach it from the members while the old coroutine still
 * sees its own stop flag. After a reconnection the repeated subscriptions go out before publishing
 * starts. The task in `_maintainConnectionTask` completes last, and a new start is refused until
 * then.
 */
#include "quillmoor/transport/messaging/reconnecting_broker_client.h"

#include <algorithm>

#include "quillmoor/platform/async/blocking.h"
#include "quillmoor/platform/base/log.h"

namespace quillmoor::transport {
namespace {

using Level = BrokerLogLevel;

constexpr std::string_view kName = "ReconnectingBrokerClient";

// While a handler of the connection loop's own notifications runs on this thread.
thread_local bool insideLoop = false;
constexpr std::string_view kSynchronizingFailed = "Synchronizing subscriptions failed.";

const std::string& FilterOf(const net::MqttSubscribeOptions& record) {
  return record.Filters.front().Topic;
}

void Erase(std::vector<net::MqttSubscribeOptions>& records, const std::string& filter) {
  std::erase_if(records, [&](const auto& record) { return FilterOf(record) == filter; });
}

// Replaces an earlier record of the same filter and puts the new one at the end, so a filter
// occurs at most once and its latest options win.
void Store(std::vector<net::MqttSubscribeOptions>& records, net::MqttSubscribeOptions record) {
  Erase(records, FilterOf(record));
  records.push_back(std::move(record));
}

// Five items with a size of 2 give batches of 2, 2 and 1, and no items give no batch. A size of 0
// acts like 1, because a new batch gets its item before its size is looked at.
template <class T>
std::vector<std::vector<T>> InBatches(std::vector<T> items, std::size_t size) {
  std::vector<std::vector<T>> batches;
  for (auto& item : items) {
    if (batches.empty() || batches.back().size() >= size) batches.emplace_back();
    batches.back().push_back(std::move(item));
  }
  return batches;
}

}  // namespace

// How one run of a loop is woken and stopped. Neither `Stop` nor `Wake` runs the loop on the calling thread, so both
// are safe under a lock.
class ReconnectingBrokerClient::Loop {
 public:
  std::stop_token Token() const { return _stop.get_token(); }
  bool IsStopped() const { return _stop.stop_requested(); }

  void Stop() {
    // The request comes before the wake, so a loop that is woken by it finds IsStopped already
    // true.
    _stop.request_stop();
    Wake();
  }

  void Wake() {
    if (auto sleeper = TakeSleeper()) PostToWorker([sleeper = std::move(*sleeper)] { sleeper.SetValue(); });
  }

  // Goes on with the loop on this thread, a worker that holds no lock, rather than waking another for it.
  void WakeHere() {
    if (const auto sleeper = TakeSleeper()) sleeper->SetValue();
  }

  // Completes at the next wake, or at once if there was one since the last call.
  Task<> Woken() {
    const Lock lock(_mutex);
    // The flag is checked and the sleeper put in place under one lock, so a wake that comes after
    // the loop looked for work but before it sleeps is not lost. There is room for one sleeper, so
    // only the loop itself may wait here.
    return std::exchange(_woken, false) ? CompletedTask() : _sleeper.emplace().GetTask();
  }

  // Completes when the time has passed or the loop is stopped.
  Task<> Pause(Duration time) const { return Settled(Delay(time, Token())); }

 private:
  std::optional<CompletionSource<>> TakeSleeper() {
    const Lock lock(_mutex);
    // With nobody asleep the wake is remembered for the next Woken; otherwise the sleeper uses it
    // up. Several wakes in a row before that count as one.
    _woken = !_sleeper;
    return std::exchange(_sleeper, {});
  }

  std::stop_source _stop;
  Mutex _mutex;
  bool _woken QM_GUARDED_BY(_mutex) = false;
  std::optional<CompletionSource<>> _sleeper QM_GUARDED_BY(_mutex);
};

std::shared_ptr<ReconnectingBrokerClient> ReconnectingBrokerClient::Create(std::shared_ptr<net::MqttClient> mqttClient,
                                                                           BrokerLogger logger) {
  if (!mqttClient) throw Error(ErrorKind::MissingArgument, "mqttClient");
  if (!logger) throw Error(ErrorKind::MissingArgument, "logger");
  // `weak_from_this` gives an empty pointer until a shared_ptr owns the object, so the
  // subscription below cannot move into the constructor. The handler holds the client weakly
  // because the client owns the MQTT client, whose event would otherwise own the client in turn.
  const std::shared_ptr<ReconnectingBrokerClient> client(
      new ReconnectingBrokerClient(std::move(mqttClient), std::move(logger)));
  // The MQTT client raises it inside the attempt to connect, which the loop awaits.
  client->_relayingConnected = client->_mqttClient->Connected.Subscribe([weak = client->weak_from_this()] {
    if (const auto self = weak.lock()) self->RaiseInsideLoop(self->_connected);
  });
  return client;
}

ReconnectingBrokerClient::ReconnectingBrokerClient(std::shared_ptr<net::MqttClient> mqttClient, BrokerLogger logger)
    : _mqttClient(std::move(mqttClient)), _logger(std::move(logger)) {}

Task<> ReconnectingBrokerClient::StartAsync(ManagedClientOptions options) {
  {
    const Lock lock(_mutex);
    ThrowIfDisposed();
    if (!options.Connection) throw Error(ErrorKind::InvalidArgument, "The client options are not set.");
    // The task decides and not `_connectionLoop`, which a stop resets at once while the old loop
    // may still be inside an attempt to connect.
    if (!_maintainConnectionTask.IsDone()) {
      throw Error(ErrorKind::InvalidOperation, "The managed client is already started.");
    }
    // Storage and options must be in place before the loop is launched: the passes use
    // CurrentOptions without a null check, and the stored messages should be queued when
    // publishing begins.
    _messageQueue.UseStorage(options.Storage);
    SetOptions(std::move(options));
    _connectionLoop = std::make_shared<Loop>();
    const CompletionSource<> ended;
    _maintainConnectionTask = ended.GetTask();
    MaintainConnection(_connectionLoop, ended).Forget();
  }
  Log(Level::Info, "Started");
  co_return;
}

Task<> ReconnectingBrokerClient::StopAsync(bool cleanDisconnect) {
  Task<> ended;
  {
    const Lock lock(_mutex);
    ThrowIfDisposed();
    // Set before the loop is told to stop, since the loop reads it on its way out.
    _isCleanDisconnect = cleanDisconnect;
    StopLoops();
    ended = _maintainConnectionTask;
  }
  // The wait happens outside the lock, because a pass takes `_mutex` itself and could not end
  // otherwise. Before the first start the task is already complete, and a second stop waits for
  // the same task as the first.
  co_await ended;
}

Task<> ReconnectingBrokerClient::WhenStopped() const {
  const Lock lock(_mutex);
  return _maintainConnectionTask;
}

Task<> ReconnectingBrokerClient::SubscribeAsync(net::MqttSubscribeOptions options) {
  ThrowIfDisposed();
  // FilterOf reads the first filter unchecked, so this test has to come first.
  if (options.Filters.size() != 1) throw Error(ErrorKind::InvalidArgument, "subscribe to a single topic");
  net::CheckTopicFilter(FilterOf(options));
  const Lock lock(_mutex);
  // The latest wish per filter wins: this withdraws a pending unsubscription, and UnsubscribeAsync
  // withdraws a pending subscription. A filter is therefore never in both lists. It must run
  // before `options` is moved from.
  std::erase(_unsubscriptions, FilterOf(options));
  Store(_subscriptions, std::move(options));
  if (_connectionLoop) _connectionLoop->Wake();
  return CompletedTask();
}

Task<> ReconnectingBrokerClient::UnsubscribeAsync(const std::vector<std::string>& topics) {
  ThrowIfDisposed();
  const Lock lock(_mutex);
  for (const auto& topic : topics) {
    Erase(_subscriptions, topic);
    // Recorded even when no subscription was pending, since the broker may hold one from an
    // earlier pass.
    if (std::ranges::count(_unsubscriptions, topic) == 0) _unsubscriptions.push_back(topic);
  }
  if (_connectionLoop) _connectionLoop->Wake();
  return CompletedTask();
}

Task<> ReconnectingBrokerClient::EnqueueAsync(net::MqttMessage applicationMessage) {
  return EnqueueAsync(QueuedMessage{Guid::Random(), std::move(applicationMessage)});
}

Task<> ReconnectingBrokerClient::EnqueueAsync(QueuedMessage applicationMessage) {
  ThrowIfDisposed();
  const auto options = CurrentOptions();
  if (!options) throw Error(ErrorKind::InvalidOperation, "call StartAsync before publishing messages");
  net::CheckPublishTopic(applicationMessage.Message.Topic);

  const auto message = std::make_shared<const QueuedMessage>(std::move(applicationMessage));
  const auto skipped = _messageQueue.Append(message, options->PendingMessageLimit, options->Overflow);
  // The lock ends with this statement, so the logger and the handlers of `MessageSkipped` run
  // without it and may call the client.
  if (const Lock lock(_mutex); _publishingLoop) _publishingLoop->Wake();
  if (!skipped) co_return;
  // Append gives back the very pointer it was passed when the new message is the one refused, so
  // comparing pointers tells the two cases apart.
  Log(Level::Verbose, skipped == message
                          ? "Skipping publish of new application message because internal queue is full."
                          : "Removed oldest application message from internal queue because it is full.");
  MessageSkipped.Raise(*skipped);
}

void ReconnectingBrokerClient::Dispose() {
  // Only the first call does the work. A later one returns at once, even while the first is still
  // waiting for the loop.
  if (_disposed.exchange(true)) return;
  Task<> ended;
  {
    const Lock lock(_mutex);
    StopLoops();
    ended = _maintainConnectionTask;
  }
  // Closing first ends an attempt under way, which would otherwise hold the caller until its time-out.
  _mqttClient->Dispose();
  // The loop is waiting for the handler that called this, so waiting for the loop here would never
  // end.
  if (insideLoop) return;
  try {
    BlockOn(Settled(ended));
  } catch (const Error& error) {
    // A cancellation says that the app has shut down, and the loop with it; anything else is a wait the pool refused.
    if (error.Kind() != ErrorKind::Cancelled) {
      LogWarning("The chat connection is closed, but its loop may still be ending: {}", error.what());
    }
  }
}

bool ReconnectingBrokerClient::IsStarted() const {
  const Lock lock(_mutex);
  return _connectionLoop != nullptr;
}

std::optional<ManagedClientOptions> ReconnectingBrokerClient::Options() const {
  const auto options = CurrentOptions();
  return options ? std::optional(*options) : std::nullopt;
}

// Swaps the whole object, so a reader goes on with the snapshot it took and sees new values the
// next time it asks. A changed `Storage` takes effect only at the next StartAsync, which hands it
// to the queue.
void ReconnectingBrokerClient::SetOptions(ManagedClientOptions options) {
  _options.Set(std::make_shared<const ManagedClientOptions>(std::move(options)));
}

Task<> ReconnectingBrokerClient::MaintainConnection(LoopPtr loop, CompletionSource<> ended) {
  const auto self = shared_from_this();
  // Each pass goes on on the worker that ended the one before, so that an idle check wakes one thread.
  co_await WorkerThread();
  while (!loop->IsStopped()) {
    // A failure ends only this pass; the loop then goes on with the next one.
    try {
      co_await RunPass(loop);
    } catch (const net::MqttCommunicationError&) {
      Log(Level::Warning, "Communication error while maintaining connection.", std::current_exception());
    } catch (...) {
      Log(Level::Error, "Error exception while maintaining connection.", std::current_exception());
    }
  }
  if (!_disposed) {
    if (_isCleanDisconnect) co_await SendDisconnect();
    Log(Level::Info, "Stopped");
  }
  // Cleared before `ended` completes, because from then on a new start is allowed and its loop
  // uses the same list without a lock.
  _reconnectSubscriptions.clear();
  ended.SetValue();
}

// Does one round: check or make the connection, repeat subscriptions if the session is new, ensure
// that publishing runs, then serve wishes until the next check is due. Wishes made before the
// first connection are not in the repeated list yet, so they go out in the pass after it.
Task<> ReconnectingBrokerClient::RunPass(LoopPtr loop) {
  const auto outcome = co_await CheckConnection(loop);
  if (outcome == Reconnection::NotConnected) co_return co_await loop->Pause(CurrentOptions()->ReconnectDelay);
  if (outcome == Reconnection::Reconnected && !loop->IsStopped()) {
    Log(Level::Info, "Publishing subscriptions at reconnect");
    // Passes a copy, so the list is still there for the next reconnection.
    co_await SendSubscriptions(_reconnectSubscriptions);
  }
  // Also when still connected: a stop that was not clean leaves the connection up for the next start.
  StartPublishing(*loop);
  if (outcome == Reconnection::StillConnected) co_await SendSubscriptionChanges(loop);
}

auto ReconnectingBrokerClient::CheckConnection(LoopPtr loop) -> Task<Reconnection> {
  if (_mqttClient->IsConnected()) co_return Reconnection::StillConnected;
  // No message may leave on the new connection before the subscriptions have.
  StopPublishing();
  std::optional<net::MqttConnectResult> result;
  std::exception_ptr error;
  try {
    result = co_await _mqttClient->ConnectAsync(CurrentOptions()->Connection.value(), loop->Token());
    if (!IsFailure(result->Reason))
      co_return result->SessionPresent ? Reconnection::Resumed : Reconnection::Reconnected;
    // Thrown to share the path of a refusal that ConnectAsync throws itself: the handler below
    // fills both `result` and `error`. An attempt that ends without an answer leaves `result`
    // empty.
    throw net::MqttRefusedError(
        result->Reason,
        fmt::format("Client connected but server denied connection with reason '{0}'.", NameOf(result->Reason)));
  } catch (const net::MqttRefusedError& refusal) {
    result = net::MqttConnectResult{.Reason = refusal.Reason()};
    error = std::current_exception();
  } catch (...) {
    error = std::current_exception();
  }
  // A handler that throws must not cost the reconnect delay.
  if (!_disposed && KindOf(error) != ErrorKind::Cancelled)
    LogFailureOf([&] { RaiseInsideLoop(ConnectFailed, result, error); });
  co_return Reconnection::NotConnected;
}

// Lets no failure of the disconnect out, so MaintainConnection still gets to complete `ended`.
Task<> ReconnectingBrokerClient::SendDisconnect() {
  try {
    co_await _mqttClient->DisconnectAsync();
  } catch (...) {
    if (const auto error = std::current_exception(); KindOf(error) == ErrorKind::Timeout) {
      Log(Level::Warning, "Timeout while sending DISCONNECT packet.");
    } else {
      Log(Level::Error, "Error while disconnecting.", error);
    }
  }
}

Task<> ReconnectingBrokerClient::SendSubscriptionChanges(LoopPtr loop) {
  const auto interval = CurrentOptions()->ConnectionCheckInterval;
  // Taken before the timer is started, so the end has passed when the timer fires. With an
  // interval of 1 s and a start at 10 s, the timer wakes the loop at 11 s or just after and the
  // condition below ends the pass. The other way round, the loop could wake too early and go back
  // to sleep with no timer left.
  const auto passEnd = Clock::Now() + interval;
  const Timer wakeAtEnd(interval, [loop] { loop->WakeHere(); });
  do {
    Subscriptions added;
    std::vector<std::string> removed;
    {
      const Lock lock(_mutex);
      // Wishes made after a stop are for the next start.
      if (loop->IsStopped()) co_return;
      // Both lists are taken under the lock that also covers the stop check, so wishes are either
      // taken by this run or left for the next.
      added.swap(_subscriptions);
      removed.swap(_unsubscriptions);
    }
    if (added.empty() && removed.empty()) {
      co_await loop->Woken();
      // In a do-while this goes to the condition: a wake by the timer ends the pass, while one by
      // a new wish takes another round.
      continue;
    }
    Log(Level::Verbose,
        fmt::format("Publishing {0} added and {1} removed subscriptions", added.size(), removed.size()));
    // The list is brought up to date before anything is sent, so that wishes cut off by a lost
    // connection are repeated after the next one.
    for (const auto& filter : removed) Erase(_reconnectSubscriptions, filter);
    for (const auto& record : added) Store(_reconnectSubscriptions, record);
    co_await SendSubscriptions(std::move(added));
    co_await SendUnsubscriptions(std::move(removed));
  } while (Clock::Now() < passEnd);
}

// A refusal is an answer like any other: one forbidden topic does not keep the rest from being sent.
Task<> ReconnectingBrokerClient::SendSubscriptions(Subscriptions records) {
  // Each record is sent on its own, and a batch only bounds what an exception skips. With five
  // records in batches of 2, a failure at the first skips the second, and sending goes on with the
  // third.
  for (const auto& batch : InBatches(std::move(records), CurrentOptions()->TopicFiltersPerPacket)) {
    try {
      for (const auto& record : batch) co_await _mqttClient->SubscribeAsync(record);
    } catch (...) {
      Log(Level::Warning, kSynchronizingFailed, std::current_exception());
    }
  }
}

Task<> ReconnectingBrokerClient::SendUnsubscriptions(std::vector<std::string> filters) {
  for (const auto& batch : InBatches(std::move(filters), CurrentOptions()->TopicFiltersPerPacket)) {
    try {
      // Here the whole batch goes out in one call, unlike the subscriptions.
      co_await _mqttClient->UnsubscribeAsync(batch);
    } catch (...) {
      Log(Level::Warning, kSynchronizingFailed, std::current_exception());
    }
  }
}

void ReconnectingBrokerClient::StartPublishing(const Loop& connectionLoop) {
  const Lock lock(_mutex);
  // Each connected pass comes here, so a loop that is already there is left alone. The stop is
  // checked under the lock that StopLoops needs; otherwise a stop just before could leave a new
  // publishing loop that nobody would stop.
  if (_publishingLoop || connectionLoop.IsStopped()) return;
  _publishingLoop = std::make_shared<Loop>();
  PublishQueuedMessages(_publishingLoop).Forget();
}

// A publishing loop that ends on a lost connection leaves `_publishingLoop` set. Resetting it here
// lets StartPublishing launch a new one after reconnecting, and the stop wakes a loop that sleeps
// on an empty queue.
void ReconnectingBrokerClient::StopPublishing() {
  const Lock lock(_mutex);
  if (_publishingLoop) std::exchange(_publishingLoop, nullptr)->Stop();
}

Task<> ReconnectingBrokerClient::PublishQueuedMessages(LoopPtr loop) {
  const auto self = shared_from_this();
  co_await WorkerThread();
  while (true) {
    // The head is read first: a message queued after a stop is for the next start.
    const auto head = _messageQueue.Head();
    if (loop->IsStopped() || !_mqttClient->IsConnected()) break;
    if (!head) {
      co_await loop->Woken();
      continue;
    }
    try {
      co_await TryPublish(head);
    } catch (...) {
      Log(Level::Error, "Error while publishing queued application messages.", std::current_exception());
    }
    // The same head means that the message was not removed, so it is tried again after a pause and
    // those behind it keep waiting, which preserves the order. If the head has changed, the next
    // message follows at once. A stop cuts the pause short.
    if (_messageQueue.Head() == head) co_await loop->Pause(CurrentOptions()->ConnectionCheckInterval);
  }
  Log(Level::Verbose, "Stopped publishing messages.");
}

// Makes one attempt. Success removes the message; a communication error, which includes a refusal
// by the broker, removes it only at AtMostOnce; after any other error it stays at the head
// whatever its quality of service.
Task<> ReconnectingBrokerClient::TryPublish(OutgoingQueue::Entry message) {
  std::exception_ptr error;
  try {
    const auto answer = co_await _mqttClient->PublishAsync(message->Message);
    if (IsFailure(answer)) throw net::MqttCommunicationError(fmt::format("The broker refused: {}.", NameOf(answer)));
    _messageQueue.Remove(*message);
  } catch (const net::MqttCommunicationError&) {
    error = std::current_exception();
    Log(Level::Warning, fmt::format("Publishing application message ({0}) failed.", message->Id.ToString()), error);
    if (message->Message.Qos == net::MqttQos::AtMostOnce) _messageQueue.Remove(*message);
  } catch (...) {
    error = std::current_exception();
    Log(Level::Error, fmt::format("Error while publishing application message ({0}).", message->Id.ToString()), error);
  }
  // Raised per attempt, so a message that fails twice and then succeeds is reported three times.
  if (!_disposed) MessageProcessed.Raise(*message, error);
}

// Only signals the loops and does not wait for them. The queue takes its own mutex inside `_mutex`
// here, and must never be made to call the client while holding it.
void ReconnectingBrokerClient::StopLoops() {
  if (_publishingLoop) std::exchange(_publishingLoop, nullptr)->Stop();
  if (_connectionLoop) std::exchange(_connectionLoop, nullptr)->Stop();
  _messageQueue.Clear();
  _subscriptions.clear();
  _unsubscriptions.clear();
}

template <class... Args, class... Values>
void ReconnectingBrokerClient::RaiseInsideLoop(Event<Args...>& event, const Values&... values) {
  // The former value is restored, also when a handler throws, so a nested notification does not
  // clear the flag while the outer one is still running.
  const bool wasInside = std::exchange(insideLoop, true);
  const ScopeExit restore([&] { insideLoop = wasInside; });
  event.Raise(values...);
}

void ReconnectingBrokerClient::ThrowIfDisposed() const {
  if (_disposed) throw Error(ErrorKind::Disposed, fmt::format("{} is disposed.", kName));
}

void ReconnectingBrokerClient::Log(BrokerLogLevel level, std::string_view message, std::exception_ptr error) const {
  // Called from the threads of callers and workers alike, so the logger has to cope with
  // concurrent calls.
  LogFailureOf([&] { _logger({level, kName, message, std::move(error)}); });
}

}  // namespace quillmoor::transport
