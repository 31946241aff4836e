#pragma once

#include <functional>
#include <vector>

#include "quillmoor/platform/async/stream_sink.h"
#include "quillmoor/platform/async/task.h"

namespace quillmoor {

// The value of a stream that only says that something happened.
struct Unit {
  bool operator==(const Unit&) const = default;
};

// What a stream's producer feeds one subscriber through, from any thread. Calls after the end do nothing.
template <class T>
class Emitter {
 public:
  explicit Emitter(detail::SinkPtr sink) : _sink(std::move(sink)) {}

  void Next(T value) const { Sink()->Next(std::make_shared<T>(std::move(value))); }
  void Complete() const { Sink()->End(nullptr); }
  void Fail(std::exception_ptr error) const { Sink()->End(std::move(error)); }

  // The one value and then the end.
  void Finish(T value) const {
    const auto self = *this;
    self.Next(std::move(value));
    self.Complete();
  }

  bool IsClosed() const { return _sink->IsClosed(); }

  // Keeps the resource until the stream ends or the subscriber leaves.
  void Hold(Subscription resource) const { Sink()->Hold(std::move(resource)); }

 private:
  // A copy, because the subscriber may destroy whatever holds this emitter.
  detail::SinkPtr Sink() const { return _sink; }

  detail::SinkPtr _sink;
};

// Values that arrive over time, followed by the end or by an error; most streams yield one value. A stream is a cheap,
// immutable recipe that runs anew for each subscriber, unless it was made `FromTask`. Handlers run one at a time on the
// thread that produced the value. What an operator's function throws fails the stream.
//
// Every operation that returns a stream says when its work starts, in one of two phrases: "Starts at the call." or
// "Starts for each subscriber." An operator starts nothing of its own: its stream starts as its source does.
template <class T>
class [[nodiscard]] Stream {
 public:
  using Value = T;

  // Starts for each subscriber.
  // Calls `produce(Emitter<T>)` for each subscriber.
  static Stream Create(std::function<void(Emitter<T>)> produce) {
    return Stream(detail::MakeSource([produce = std::move(produce)](const auto& sink) { produce(Emitter<T>(sink)); }));
  }

  // Starts for each subscriber.
  static Stream Just(T value) {
    return Create([value = std::move(value)](Emitter<T> out) { out.Finish(value); });
  }

  // Starts for each subscriber.
  static Stream Empty() {
    return Create([](Emitter<T> out) { out.Complete(); });
  }

  // Starts for each subscriber.
  static Stream Failed(std::exception_ptr error) {
    return Create([error = std::move(error)](Emitter<T> out) { out.Fail(error); });
  }

  // Starts for each subscriber.
  // Asks `make` for the stream at each subscription.
  static Stream Defer(std::function<Stream()> make) {
    return Stream<Unit>::Just({}).FlatMap([make = std::move(make)](Unit) { return make(); });
  }

  // Starts at the call. The task is already under way.
  // Replays the outcome of work that is already under way to every subscriber.
  static Stream FromTask(Task<T> task) {
    return Create([task = std::move(task)](Emitter<T> out) { Forward(task, std::move(out)); });
  }

  // Starts for each subscriber.
  // Starts the work for each subscriber. The token is stopped when that subscriber leaves.
  static Stream FromAsync(std::function<Task<T>(std::stop_token)> start) {
    return Stream(detail::MakeSource([start = std::move(start)](const detail::SinkPtr& sink) {
      Forward(start(detail::StopOnClose(*sink)), Emitter<T>(sink));
    }));
  }

  // Starts for each subscriber. Each of the streams starts as it says.
  // The values of all the streams as they come; ends when all have ended, or at the first error.
  static Stream Merge(std::vector<Stream> streams) {
    const auto each = [streams = std::move(streams)](Emitter<Stream> out) {
      for (const auto& stream : streams) out.Next(stream);
      out.Complete();
    };
    return Stream<Stream>::Create(each).FlatMap(std::identity());
  }

  // An error without `onError` is logged, as is what a handler throws. `Detach` the result to stay until the end.
  Subscription Subscribe(std::function<void(const T&)> onValue = {},
                         std::function<void(std::exception_ptr)> onError = {},
                         std::function<void()> onComplete = {}) const {
    const auto sink = detail::Sink::Make(
        [onValue = std::move(onValue)](const Erased& value) {
          if (onValue) onValue(Typed(value));
        },
        [onError = std::move(onError), onComplete = std::move(onComplete)](std::exception_ptr error) {
          if (error) return onError ? onError(error) : std::rethrow_exception(error);
          if (onComplete) onComplete();
        });
    (*detail::Source(_source))(sink);
    return sink->CloseOnReset();
  }

  // Subscribes, and completes with the last value once the stream has ended. Ending without one is an error.
  Task<T> ToTask() const {
    const CompletionSource<T> result;
    const auto last = std::make_shared<std::optional<T>>();
    const auto complete = [result, last] {
      *last ? result.SetValue(std::move(**last))
            : result.SetError(MakeError(ErrorKind::InvalidOperation, "The stream ended without a value."));
    };
    Subscribe([last](const T& value) { last->emplace(value); },
              [result](std::exception_ptr error) { result.SetError(std::move(error)); }, complete)
        .Detach();
    return result.GetTask();
  }

  template <class F, class U = std::decay_t<std::invoke_result_t<const F&, const T&>>>
  Stream<U> Map(F change) const {
    return Stream<U>(detail::Transform(_source, [change = std::move(change)](const Erased& value) -> Erased {
      return std::make_shared<U>(std::invoke(change, Typed(value)));
    }));
  }

  Stream Filter(std::function<bool(const T&)> keep) const {
    return Stream(detail::Transform(
        _source, [keep = std::move(keep)](const Erased& value) { return keep(Typed(value)) ? value : nullptr; }));
  }

  // Calls `action` with each value before passing it on.
  Stream Do(std::function<void(const T&)> action) const {
    return Filter([action = std::move(action)](const T& value) {
      action(value);
      return true;
    });
  }

  // Subscribes to the stream that `next` gives for each value and merges them.
  template <class F, class Next = std::decay_t<std::invoke_result_t<const F&, const T&>>>
  Next FlatMap(F next) const {
    return Next(
        detail::FlatMap(_source, [next = std::move(next)](const Erased& value) { return next(Typed(value))._source; }));
  }

  // After an error, goes on with the stream that `next` gives for it.
  Stream Catch(std::function<Stream(std::exception_ptr)> next) const {
    return Stream(
        detail::Catch(_source, [next = std::move(next)](std::exception_ptr error) { return next(error)._source; }));
  }

  // After an error, awaits `pause(error, failures so far, stop)` and subscribes again; a pause that fails is the end.
  // Any number of rounds takes constant stack and memory.
  Stream RetryWhen(std::function<Task<>(std::exception_ptr, int, std::stop_token)> pause) const {
    return Stream(detail::RetryWhen(_source, std::move(pause)));
  }

  // Ends after the first value.
  Stream First() const { return Stream(detail::First(_source)); }

  // Ends when `other` yields.
  template <class U>
  Stream TakeUntil(const Stream<U>& other) const {
    return Stream(detail::TakeUntil(_source, other._source));
  }

  Stream DefaultIfEmpty(T value) const {
    return Stream(detail::SwitchIfEmpty(_source, Just(std::move(value))._source));
  }

  // Fails with an error of kind Timeout, on the main thread, unless the first value or the end has come by then.
  Stream Timeout(Duration limit) const { return Stream(detail::Timeout(_source, limit)); }

  // Calls `action` once for each subscription: just before the end is passed on, or when the subscriber leaves.
  Stream Finally(std::function<void()> action) const { return Stream(detail::Finally(_source, std::move(action))); }

  // Passes everything on on the main thread, in order: at once when already there, else in the next frame.
  Stream ObserveOnMainThread() const { return Stream(detail::ObserveOnMainThread(_source)); }
  Stream SubscribeOnMainThread() const { return Stream(detail::SubscribeOnMainThread(_source)); }

 private:
  template <class U>
  friend class Stream;
  using Erased = detail::Sink::Value;

  explicit Stream(detail::Source source) : _source(std::move(source)) {}

  static const T& Typed(const Erased& value) { return *static_cast<const T*>(value.get()); }

  static void Forward(const Task<T>& task, Emitter<T> out) {
    task.OnDone([out](const Task<T>& done) { done.Succeeded() ? out.Finish(done.Get()) : out.Fail(done.Failure()); });
  }

  detail::Source _source;
};

// Starts for each subscriber.
// Yields at every raise and never ends. The event must still be there at each subscription.
inline Stream<Unit> StreamOf(Event<>& event) {
  return Stream<Unit>::Create([&event](Emitter<Unit> out) { out.Hold(event.Subscribe([out] { out.Next({}); })); });
}

template <class Arg, class T = std::decay_t<Arg>>
// Starts for each subscriber.
Stream<T> StreamOf(Event<Arg>& event) {
  return Stream<T>::Create(
      [&event](Emitter<T> out) { out.Hold(event.Subscribe([out](Arg value) { out.Next(std::move(value)); })); });
}

}  // namespace quillmoor
