#pragma once

#include <coroutine>
#include <memory>
#include <stop_token>
#include <type_traits>
#include <vector>

#include "quillmoor/platform/async/task_state.h"
#include "quillmoor/platform/async/threads.h"
#include "quillmoor/platform/async/timers.h"
#include "quillmoor/platform/base/error.h"

namespace quillmoor {

// The outcome of work that ends later, in a value, an error or a cancellation (an Error of kind Cancelled). A coroutine
// that returns a Task starts at the call and runs to its end whether or not the Task is kept. Copies share one outcome,
// and any number of coroutines on any threads may await it; each goes on on the thread that completed the task.
//
// A task that can no longer complete (its CompletionSource is gone, or the app shuts down) is abandoned: the coroutines
// that await it are destroyed without being resumed, which abandons their tasks in turn.
template <class T = void>
class [[nodiscard]] Task {
  using State = detail::TaskState<T>;

 public:
  using Value = T;
  struct promise_type;

  // An empty task may only be assigned and tested.
  Task() = default;
  explicit Task(std::shared_ptr<State> state) : _state(std::move(state)) {}
  explicit operator bool() const { return _state != nullptr; }

  bool IsDone() const { return _state->IsDone(); }
  bool Succeeded() const { return IsDone() && !_state->Failure(); }
  bool IsCancelled() const { return KindOf(Failure()) == ErrorKind::Cancelled; }

  // Null unless the task has ended in an error or a cancellation.
  std::exception_ptr Failure() const { return IsDone() ? _state->Failure() : nullptr; }

  // The value of a task that is done, or its error, thrown. A value that cannot be copied can be taken only once.
  T Get() const { return _state->Get(); }

  // Calls `callback` with this task once it is done: at once, or on the thread that completes it.
  template <class F>
  void OnDone(F callback) const {
    _state->WhenDone([task = *this, callback = std::move(callback)]() mutable { callback(task); });
  }

  // For a task that nobody awaits: logs its error, if it ends in one other than a cancellation.
  void Forget() const { detail::LogFailureWhenDone(_state); }

  auto operator co_await() const& { return detail::TaskAwaiter<T>{_state}; }
  auto operator co_await() && { return detail::TaskAwaiter<T>{std::move(_state)}; }

 private:
  template <class U>
  friend auto OnMainThread(Task<U> task);
  template <class U>
  friend auto InCallerContext(Task<U> task);

  std::shared_ptr<State> _state;
};

template <class T>
struct Task<T>::promise_type : detail::Promise<T> {
  Task get_return_object() { return Task(std::static_pointer_cast<State>(this->SharedState())); }
};

// Completes a task by hand, from any thread. Copies share one task; the first outcome stands, and each Set tells
// whether it was the first. Awaiters run inside the Set, so never call one while holding a lock.
//
// Given `resume` (such as PostToWorker), a Set hands the awaiters to it instead, and only when there are any: a thread
// that must not run others' code completes the task without waking another for an awaiter that has not come yet.
template <class T = void>
class CompletionSource {
 public:
  Task<T> GetTask() const { return Task<T>(State()); }
  bool IsDone() const { return State()->IsDone(); }

  bool SetValue() const
    requires std::is_void_v<T>
  {
    return SetValue({});
  }

  bool SetValue(detail::Stored<T> value, void (*resume)(Action) = nullptr) const {
    const auto state = State();
    if (!state->Claim()) return false;
    state->Value.emplace(std::move(value));
    state->Finish(resume);
    return true;
  }

  bool SetError(std::exception_ptr error, void (*resume)(Action) = nullptr) const {
    return State()->Fail(std::move(error), resume);
  }
  bool SetCancelled() const { return SetError(MakeCancellation()); }

 private:
  struct Owner {
    ~Owner() { State->Abandon(); }
    std::shared_ptr<detail::TaskState<T>> State = std::make_shared<detail::TaskState<T>>();
  };

  std::shared_ptr<detail::TaskState<T>> State() const { return _owner->State; }

  std::shared_ptr<Owner> _owner = std::make_shared<Owner>();
};

namespace detail {

// Done from the start, with neither a coroutine nor a source: a read that finds its bytes waiting makes one.
template <class T>
std::shared_ptr<TaskState<T>> DoneState(Stored<T> value) {
  auto state = std::make_shared<TaskState<T>>();
  state->Claim();
  state->Value.emplace(std::move(value));
  state->Finish();
  return state;
}

}  // namespace detail

Task<> CompletedTask();

template <class T>
Task<T> CompletedTask(T value) {
  return Task<T>(detail::DoneState<T>(std::move(value)));
}

template <class T = void>
Task<T> FailedTask(std::exception_ptr error) {
  const CompletionSource<T> source;
  source.SetError(std::move(error));
  return source.GetTask();
}

// An awaitable that hands the rest of the coroutine, as an Action, to `schedule`. Running the action resumes the
// coroutine and dropping it destroys the coroutine.
template <class F>
struct ResumeBy {
  F Schedule;
  bool Ready = false;

  bool await_ready() const { return Ready; }
  void await_resume() const {}

  template <class Promise>
  void await_suspend(std::coroutine_handle<Promise> coroutine) {
    // This awaiter lives in the coroutine, which may be gone before `schedule` returns.
    auto schedule = std::move(Schedule);
    schedule(coroutine.promise().Suspend(coroutine));
  }
};

// `co_await MainThread()` goes on at once on the main thread, and in the next frame from any other.
inline auto MainThread() {
  return ResumeBy<void (*)(Action)>{PostToMainThread, IsMainThread()};
}

// `co_await WorkerThread()` always leaves the calling thread.
inline auto WorkerThread() {
  return ResumeBy<void (*)(Action)>{PostToWorker};
}

// `co_await TurnOf(queue)` holds the queue until the coroutine next suspends or ends.
inline auto TurnOf(const SerialQueue& queue) {
  auto post = [queue](Action rest) { queue.Post(std::move(rest)); };
  return ResumeBy<decltype(post)>{std::move(post)};
}

// Awaits the task and goes on on the main thread, also when it throws.
template <class T>
auto OnMainThread(Task<T> task) {
  return detail::TaskAwaiter<T>{std::move(task._state), true};
}

// Like OnMainThread when called on the main thread, and like a plain await elsewhere.
template <class T>
auto InCallerContext(Task<T> task) {
  return detail::TaskAwaiter<T>{std::move(task._state), IsMainThread()};
}

// Completes on a worker when the time has passed or, as a cancellation, when a stop is requested.
Task<> Delay(Duration time, std::stop_token stop = {});

void ThrowIfStopped(const std::stop_token& stop);

// Completes when the task is done, however it ended.
template <class T>
Task<> Settled(const Task<T>& task) {
  const CompletionSource<> done;
  task.OnDone([done](const Task<T>&) { done.SetValue(); });
  return done.GetTask();
}

// Calls `work` on a worker.
template <class F>
Task<std::invoke_result_t<F&>> RunOnWorker(F work) {
  co_await WorkerThread();
  co_return work();
}

// Calls `work` in the queue's next turn. Whoever awaits the result goes on outside the queue.
template <class F>
Task<std::invoke_result_t<F&>> RunOn(SerialQueue queue, F work) {
  using T = std::invoke_result_t<F&>;
  const auto inTurn = [](SerialQueue queue, F work) -> Task<T> {
    co_await TurnOf(queue);
    co_return work();
  };
  auto task = inTurn(std::move(queue), std::move(work));
  co_await Settled(task);
  co_await WorkerThread();
  co_return co_await std::move(task);
}

// Waits for every task, then fails with the first error in the list, if there is one.
template <class T>
Task<> WhenAll(std::vector<Task<T>> tasks) {
  for (const auto& task : tasks) co_await Settled(task);
  for (const auto& task : tasks) {
    if (const auto error = task.Failure()) std::rethrow_exception(error);
  }
}

template <class... T>
Task<> WhenAll(Task<T>... tasks) {
  return WhenAll(std::vector{[](Task<T> task) -> Task<> { co_await std::move(task); }(std::move(tasks))...});
}

}  // namespace quillmoor
