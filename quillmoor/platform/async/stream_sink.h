#pragma once

#include <deque>
#include <exception>
#include <functional>
#include <map>
#include <memory>

#include "quillmoor/platform/async/task.h"
#include "quillmoor/platform/base/event.h"
#include "quillmoor/platform/base/mutex.h"

// The inner workings of Stream; include stream.h.

namespace quillmoor::detail {

// The receiving end of one subscription, whatever the type of its values. It hands them to the handlers one at a time
// and outside its lock. Only the producer owns it, so a producer that lets go leaves nothing behind.
class Sink : public std::enable_shared_from_this<Sink> {
 public:
  using Value = std::shared_ptr<void>;
  using ValueHandler = std::function<void(const Value& value)>;
  using EndHandler = std::function<void(std::exception_ptr error)>;

  static std::shared_ptr<Sink> Make(ValueHandler onValue, EndHandler onEnd);

  // A sink that feeds this one: it closes when this one does, and what its handlers throw fails this one. Without
  // a handler, values or the end pass straight through.
  std::shared_ptr<Sink> MakeUpstream(ValueHandler onValue, EndHandler onEnd);

  void Next(Value value);
  void End(std::exception_ptr error);
  bool IsClosed() const;

  // Keeps the resource until the sink closes.
  std::uint64_t Hold(Subscription resource);
  Subscription CloseOnReset();

  // Calls `work`, and fails the sink with what it throws.
  void FailOnThrow(const std::function<void()>& work);

 private:
  struct Handlers {
    ValueHandler OnValue;
    EndHandler OnEnd;
  };

  // A value or, without one, the end.
  struct Notification {
    Value Item;
    std::exception_ptr Error;
  };

  void Push(Notification notification);
  bool DeliverNext();
  void Release(std::uint64_t resource);
  void Close();

  mutable Mutex _mutex;
  std::shared_ptr<const Handlers> _handlers QM_GUARDED_BY(_mutex);  // null once closed
  std::deque<Notification> _queue QM_GUARDED_BY(_mutex);
  bool _delivering QM_GUARDED_BY(_mutex) = false;
  std::map<std::uint64_t, Subscription> _resources QM_GUARDED_BY(_mutex);
  std::uint64_t _resourcesHeld QM_GUARDED_BY(_mutex) = 0;
};

using SinkPtr = std::shared_ptr<Sink>;

// Starts one subscription. It never throws.
using Source = std::shared_ptr<const std::function<void(const SinkPtr&)>>;

Source MakeSource(std::function<void(const SinkPtr&)> start);

// The operators of Stream, described there. They are compiled once, for values of any type.
Source Transform(Source source, std::function<Sink::Value(const Sink::Value&)> changeOrDrop);
Source FlatMap(Source source, std::function<Source(const Sink::Value&)> next);
Source Catch(Source source, std::function<Source(std::exception_ptr)> next);
Source RetryWhen(Source source, std::function<Task<>(std::exception_ptr, int, std::stop_token)> pause);
Source First(Source source);
Source TakeUntil(Source source, Source other);
Source SwitchIfEmpty(Source source, Source other);
Source Timeout(Source source, Duration limit);
Source Finally(Source source, std::function<void()> action);
Source ObserveOnMainThread(Source source);
Source SubscribeOnMainThread(Source source);

// A token that is stopped when the sink closes.
std::stop_token StopOnClose(Sink& sink);

}  // namespace quillmoor::detail
