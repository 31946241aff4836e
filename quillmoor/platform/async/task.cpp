#include "quillmoor/platform/async/task.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <deque>
#include <functional>

#include "quillmoor/platform/base/log.h"

namespace quillmoor {
namespace detail {
namespace {

// Completing a task runs its awaiter, which completes the next task, and so on. Past this depth the chain goes on from
// the outermost call, so that its length never costs stack.
constexpr int kDeepestChain = 32;

void RunUnnested(Action work) {
  thread_local int depth = 0;
  thread_local std::deque<Action> deferred;
  if (depth == kDeepestChain) return deferred.push_back(std::move(work));
  ++depth;
  LogFailureOf(std::exchange(work, {}));
  while (depth == 1 && !deferred.empty()) {
    const auto next = std::move(deferred.front());
    deferred.pop_front();
    LogFailureOf(next);
  }
  --depth;
}

std::coroutine_handle<> TakeCoroutine(TaskStateBase& state) {
  return std::coroutine_handle<>::from_address(state.Suspended.exchange(nullptr));
}

// The one right to resume a suspended coroutine.
class Resumer {
 public:
  explicit Resumer(std::shared_ptr<TaskStateBase> state) : _state(std::move(state)) {}
  Resumer(Resumer&&) = default;

  ~Resumer() {
    if (!_state) return;
    if (const auto coroutine = TakeCoroutine(*_state)) RunUnnested([coroutine] { coroutine.destroy(); });
  }

  void operator()() {
    if (const auto coroutine = TakeCoroutine(*std::exchange(_state, nullptr))) coroutine.resume();
  }

 private:
  std::shared_ptr<TaskStateBase> _state;
};

// Coroutines start and end on every thread at once, so the living are kept on several lists, each with its own lock.
struct alignas(64) LivingList {
  Mutex Guard;
  PromiseBase* Newest QM_GUARDED_BY(Guard) = nullptr;
};

constexpr std::size_t kLivingLists = 32;
std::array<LivingList, kLivingLists> living;
std::atomic<std::uint64_t> births = 0;

std::atomic<std::size_t> threadsSeen = 0;

// Each thread starts its coroutines on a list of its own, as long as there are lists enough.
std::size_t OwnList() {
  thread_local const std::size_t own = threadsSeen.fetch_add(1, std::memory_order_relaxed) % kLivingLists;
  return own;
}

}  // namespace

void TaskStateBase::Finish(void (*resume)(Action)) {
  std::vector<Action> continuations;
  {
    const Lock lock(_mutex);
    _done.store(true, std::memory_order_release);
    continuations.swap(_continuations);
  }
  const auto run = [](std::vector<Action>& continuations) {
    for (auto& continuation : continuations) RunUnnested(std::move(continuation));
  };
  if (!resume) return run(continuations);
  if (!continuations.empty()) resume([run, continuations = std::move(continuations)]() mutable { run(continuations); });
}

bool TaskStateBase::Fail(std::exception_ptr error, void (*resume)(Action)) {
  if (!Claim()) return false;
  _failure = std::move(error);
  Finish(resume);
  return true;
}

void TaskStateBase::Abandon() {
  if (!Claim()) return;
  std::vector<Action> dropped;
  const Lock lock(_mutex);
  _abandoned = true;
  dropped.swap(_continuations);
}

void TaskStateBase::WhenDone(Action continuation) {
  {
    const Lock lock(_mutex);
    if (_abandoned) return;
    if (!IsDone()) return _continuations.push_back(std::move(continuation));
  }
  RunUnnested(std::move(continuation));
}

void TaskStateBase::RethrowFailure() const {
  if (!IsDone()) throw Error(ErrorKind::InvalidOperation, "The task is not done.");
  if (_failure) std::rethrow_exception(_failure);
}

PromiseBase::PromiseBase(std::shared_ptr<TaskStateBase> state)
    : _state(std::move(state)), _birth(births.fetch_add(1, std::memory_order_relaxed)), _list(OwnList()) {
  auto& list = living[_list];
  const Lock lock(list.Guard);
  _older = std::exchange(list.Newest, this);
  if (_older) _older->_newer = this;
}

PromiseBase::~PromiseBase() {
  {
    auto& list = living[_list];
    const Lock lock(list.Guard);
    (_newer ? _newer->_older : list.Newest) = _older;
    if (_older) _older->_newer = _newer;
  }
  _state->Abandon();
}

Action PromiseBase::Suspend(std::coroutine_handle<> coroutine) {
  Action rest = Resumer(_state);
  _state->Suspended = coroutine.address();
  return rest;
}

void PromiseBase::End(std::coroutine_handle<> coroutine) {
  const auto state = _state;
  state->Claim();
  coroutine.destroy();
  state->Finish();
}

void ResumeWhenDone(std::shared_ptr<TaskStateBase> state, Action rest, bool onMainThread) {
  if (!onMainThread) return state->WhenDone(std::move(rest));
  state->WhenDone([rest = std::move(rest)]() mutable { IsMainThread() ? rest() : PostToMainThread(std::move(rest)); });
}

void LogFailureWhenDone(const std::shared_ptr<TaskStateBase>& state) {
  state->WhenDone([state] {
    if (state->Failure() && KindOf(state->Failure()) != ErrorKind::Cancelled) LogException(state->Failure());
  });
}

bool DestroySuspendedCoroutines() {
  std::vector<std::pair<std::uint64_t, std::shared_ptr<TaskStateBase>>> states;
  for (auto& list : living) {
    const Lock lock(list.Guard);
    for (auto* promise = list.Newest; promise; promise = promise->_older)
      states.emplace_back(promise->_birth, promise->_state);
  }
  // The newest first, as they would leave a single list.
  std::ranges::sort(states, std::greater{}, &decltype(states)::value_type::first);
  bool any = false;
  for (const auto& [birth, state] : states) {
    if (const auto coroutine = TakeCoroutine(*state)) {
      coroutine.destroy();
      any = true;
    }
  }
  return any;
}

}  // namespace detail

Task<> CompletedTask() {
  co_return;
}

Task<> Delay(Duration time, std::stop_token stop) {
  ThrowIfStopped(stop);
  const CompletionSource<> elapsed;
  const Timer timer(time, [elapsed] { elapsed.SetValue(); });
  // Whoever requests the stop may hold a lock that the awaiter needs.
  const std::stop_callback cancel(stop, [elapsed] { PostToWorker([elapsed] { elapsed.SetCancelled(); }); });
  co_await elapsed.GetTask();
}

void ThrowIfStopped(const std::stop_token& stop) {
  if (stop.stop_requested()) std::rethrow_exception(MakeCancellation());
}

}  // namespace quillmoor
