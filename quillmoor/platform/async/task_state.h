#pragma once

#include <atomic>
#include <coroutine>
#include <exception>
#include <memory>
#include <optional>
#include <type_traits>
#include <variant>
#include <vector>

#include "quillmoor/platform/async/threads.h"
#include "quillmoor/platform/base/action.h"
#include "quillmoor/platform/base/mutex.h"

// The inner workings of Task; include task.h.

namespace quillmoor::detail {

struct Nothing {};

template <class T>
using Stored = std::conditional_t<std::is_void_v<T>, Nothing, T>;

class TaskStateBase;

// The one right to resume a suspended coroutine: running it resumes, dropping it destroys.
class Resumer {
 public:
  explicit Resumer(std::shared_ptr<TaskStateBase> state) : _state(std::move(state)) {}
  Resumer(Resumer&&) = default;
  Resumer& operator=(Resumer&&) = delete;
  ~Resumer();
  void operator()();

 private:
  std::shared_ptr<TaskStateBase> _state;
};

// What runs once a task is done, in the order added. Most tasks have one awaiter, which waits here without an
// allocation of its own, and so does the coroutine that awaits it.
class Continuations {
 public:
  void Add(Action continuation) { Add<Action>(std::move(continuation)); }
  void Add(Resumer continuation) { Add<Resumer>(std::move(continuation)); }
  bool IsEmpty() const { return _first.index() == 0; }

  // Leaves this empty.
  Continuations Take();

  // Runs them on this thread, or hands them all to `resume` as one action.
  void Run(void (*resume)(Action) = nullptr);

 private:
  template <class F>
  void Add(F continuation) {
    if (IsEmpty()) return void(_first.emplace<F>(std::move(continuation)));
    _rest.emplace_back(std::move(continuation));
  }

  std::variant<std::monostate, Action, Resumer> _first;
  std::vector<Action> _rest;
};

// What the copies of a task, its producer and its awaiters share.
class TaskStateBase {
 public:
  bool IsDone() const { return _done.load(std::memory_order_acquire); }
  const std::exception_ptr& Failure() const { return _failure; }

  // Whoever claims the state stores the outcome and then calls Finish. The continuations run inside it or, given
  // `resume`, inside the one action handed to it, which is not called when there are none.
  bool Claim() { return !_claimed.exchange(true); }
  void Finish(void (*resume)(Action) = nullptr);
  bool Fail(std::exception_ptr error, void (*resume)(Action) = nullptr);

  // Drops the continuations, now and from now on, unless the state has been claimed.
  void Abandon();

  void WhenDone(Action continuation);
  void WhenDone(Resumer continuation);

  // The coroutine that produces the outcome, while it is suspended. Whoever takes it resumes or destroys it.
  std::atomic<void*> Suspended = nullptr;

 protected:
  void RethrowFailure() const;

 private:
  friend class PromiseBase;

  template <class F>
  void AddOrRun(F continuation);

  // Marks the state done and gives its continuations to whoever runs them.
  Continuations Complete();

  std::atomic<bool> _claimed = false;
  std::atomic<bool> _done = false;
  std::exception_ptr _failure;
  Mutex _mutex;
  bool _abandoned QM_GUARDED_BY(_mutex) = false;
  Continuations _continuations QM_GUARDED_BY(_mutex);
};

template <class T>
struct TaskState : TaskStateBase {
  T Get() {
    RethrowFailure();
    if constexpr (std::is_copy_constructible_v<T>) {
      return *Value;
    } else if constexpr (!std::is_void_v<T>) {
      return std::move(*Value);
    }
  }

  // For the task's last holder, which nobody else can read the value after.
  T Take() {
    RethrowFailure();
    if constexpr (!std::is_void_v<T>) return std::move(*Value);
  }

  std::optional<Stored<T>> Value;
};

// Keeps every living coroutine on a list, from which shutdown finds those that nothing will ever resume.
class PromiseBase {
 public:
  explicit PromiseBase(std::shared_ptr<TaskStateBase> state);
  PromiseBase(const PromiseBase&) = delete;
  ~PromiseBase();

  // Destroys the coroutine and only then completes its task, so that no awaiter finds its arguments still alive.
  struct FinalAwaiter : std::suspend_always {
    template <class Promise>
    void await_suspend(std::coroutine_handle<Promise> coroutine) noexcept {
      coroutine.promise().End(coroutine);
    }
  };

  std::suspend_never initial_suspend() { return {}; }
  FinalAwaiter final_suspend() noexcept { return {}; }
  void unhandled_exception() { _state->_failure = std::current_exception(); }

  // The rest of the coroutine.
  Resumer Suspend(std::coroutine_handle<> coroutine);

 protected:
  const std::shared_ptr<TaskStateBase>& SharedState() const { return _state; }

 private:
  friend bool DestroySuspendedCoroutines();
  void End(std::coroutine_handle<> coroutine);

  const std::shared_ptr<TaskStateBase> _state;
  PromiseBase* _newer = nullptr;
  PromiseBase* _older = nullptr;
  // Orders the coroutines of all the lists by their start.
  std::uint64_t _birth = 0;
  // The list that holds this one: that of the thread that started it.
  std::size_t _list = 0;
};

template <class T>
struct Promise : PromiseBase {
  Promise() : PromiseBase(std::make_shared<TaskState<T>>()) {}
  void return_value(T value) { static_cast<TaskState<T>&>(*SharedState()).Value.emplace(std::move(value)); }
};

template <>
struct Promise<void> : PromiseBase {
  Promise() : PromiseBase(std::make_shared<TaskState<void>>()) {}
  void return_void() {}
};

void ResumeWhenDone(std::shared_ptr<TaskStateBase> state, Resumer rest, bool onMainThread);
void LogFailureWhenDone(const std::shared_ptr<TaskStateBase>& state);

// Whether there were any. Call it only while no other thread runs a coroutine.
bool DestroySuspendedCoroutines();

template <class T>
struct TaskAwaiter {
  std::shared_ptr<TaskState<T>> State;
  bool OnMainThread = false;

  bool await_ready() const { return State->IsDone() && (!OnMainThread || IsMainThread()); }
  // A value that no other copy of the task can read is moved out, not copied.
  T await_resume() const { return State.use_count() == 1 ? State->Take() : State->Get(); }

  template <class Promise>
  void await_suspend(std::coroutine_handle<Promise> coroutine) const {
    auto state = State;
    const bool onMainThread = OnMainThread;
    ResumeWhenDone(std::move(state), coroutine.promise().Suspend(coroutine), onMainThread);
  }
};

}  // namespace quillmoor::detail

namespace quillmoor {

// Runs `work` on the calling thread once the continuations of tasks that run there now have returned, or at once where
// none runs. It hands a turn on to a coroutine that waits for it without waking another thread, and without holding
// up the rest of the coroutine that hands it on.
void RunAfterContinuations(Action work);

}  // namespace quillmoor
