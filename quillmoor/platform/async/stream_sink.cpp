/*
 * Queues what producers push and hands it to one subscriber's handlers in order; the thread that
 * finds no delivery under way delivers for the others too. Sinks form a chain in which an upstream
 * sink owns the one it feeds and is referred back to only weakly, so there is no cycle. Closing a
 * sink drops its handlers and resources, which closes the sinks that feed it.
 */
#include "quillmoor/platform/async/stream_sink.h"

#include "quillmoor/platform/base/log.h"

namespace quillmoor::detail {

SinkPtr Sink::Make(ValueHandler onValue, EndHandler onEnd) {
  auto sink = std::make_shared<Sink>();
  const Lock lock(sink->_mutex);
  sink->_handlers = std::make_shared<Handlers>(Handlers{std::move(onValue), std::move(onEnd)});
  return sink;
}

SinkPtr Sink::MakeUpstream(ValueHandler onValue, EndHandler onEnd) {
  const auto self = shared_from_this();
  auto upstream =
      Make([self, onValue = std::move(onValue)](
               const Value& value) { self->FailOnThrow([&] { onValue ? onValue(value) : self->Next(value); }); },
           [self, onEnd = std::move(onEnd)](std::exception_ptr error) {
             self->FailOnThrow([&] { onEnd ? onEnd(error) : self->End(error); });
           });
  const auto link = Hold(upstream->CloseOnReset());
  // Takes the link back out when the upstream closes. Otherwise a sink that outlives many
  // upstreams, as in a retry, would gather a dead link for each.
  upstream->Hold(Subscription([self, link] { self->Release(link); }));
  return upstream;
}

void Sink::Next(Value value) {
  Push({.Item = std::move(value)});
}

void Sink::End(std::exception_ptr error) {
  Push({.Error = std::move(error)});
}

bool Sink::IsClosed() const {
  const Lock lock(_mutex);
  return !_handlers;
}

std::uint64_t Sink::Hold(Subscription resource) {
  const Lock lock(_mutex);
  if (!_handlers) return 0;
  _resources.emplace(++_resourcesHeld, std::move(resource));
  return _resourcesHeld;
}

Subscription Sink::CloseOnReset() {
  return Subscription([weak = weak_from_this()] {
    if (const auto sink = weak.lock()) sink->Close();
  });
}

void Sink::FailOnThrow(const std::function<void()>& work) {
  try {
    work();
  } catch (...) {
    End(std::current_exception());
  }
}

void Sink::Push(Notification notification) {
  {
    const Lock lock(_mutex);
    if (!_handlers) return;
    _queue.push_back(std::move(notification));
    // Another call, perhaps further up this very stack, is delivering and will take this
    // notification as well.
    if (std::exchange(_delivering, true)) return;
  }
  // A handler may let go of the last other reference to this sink.
  const auto keepAlive = shared_from_this();
  while (DeliverNext()) {
  }
}

bool Sink::DeliverNext() {
  Notification next;
  std::shared_ptr<const Handlers> handlers;
  {
    const Lock lock(_mutex);
    // Cleared under the same lock that finds the queue empty, so that nothing pushed meanwhile is
    // left lying there.
    _delivering = _handlers && !_queue.empty();
    if (!_delivering) return false;
    next = std::move(_queue.front());
    _queue.pop_front();
    handlers = _handlers;
  }
  LogFailureOf([&] { next.Item ? handlers->OnValue(next.Item) : handlers->OnEnd(next.Error); });
  if (!next.Item) Close();
  return true;
}

void Sink::Release(std::uint64_t resource) {
  decltype(_resources)::node_type released;
  const Lock lock(_mutex);
  released = _resources.extract(resource);
}

void Sink::Close() {
  // Both locals are declared before the lock and so destroyed after it is released. Dropping a
  // link closes an upstream, whose own resource then calls Release on this sink and needs the
  // lock.
  std::shared_ptr<const Handlers> handlers;
  decltype(_resources) resources;
  const Lock lock(_mutex);
  handlers.swap(_handlers);
  resources.swap(_resources);
}

}  // namespace quillmoor::detail
