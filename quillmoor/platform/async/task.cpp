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

thread_local int depth = 0;
thread_local std::deque<Action> deferred;

// Runs the work and destroys it, unless the chain is too deep, when it waits for the outermost call.
template <class F>
void RunUnnested(F work) {
  if (depth == kDeepestChain) return void(deferred.emplace_back(std::move(work)));
  ++depth;
  LogFailureOf(F(std::move(work)));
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

Resumer::~Resumer() {
  if (!_state) return;
  if (const auto coroutine = TakeCoroutine(*_state)) RunUnnested([coroutine] { coroutine.destroy(); });
}

void Resumer::operator()() {
  if (const auto coroutine = TakeCoroutine(*std::exchange(_state, nullptr))) coroutine.resume();
}

Continuations Continuations::Take() {
  Continuations taken(std::move(*this));
  _first.emplace<std::monostate>();
  _rest.clear();
  return taken;
}

void Continuations::Run(void (*resume)(Action)) {
  if (IsEmpty()) return;
  if (resume) {
    if (_rest.empty() && _first.index() == 1) return resume(std::move(std::get<Action>(_first)));
    return resume([all = Take()]() mutable { all.Run(); });
  }
  std::visit(
      [](auto& first) {
        if constexpr (!std::is_same_v<std::decay_t<decltype(first)>, std::monostate>) RunUnnested(std::move(first));
      },
      _first);
  for (auto& continuation : _rest) RunUnnested(std::move(continuation));
}

Continuations TaskStateBase::Complete() {
  const Lock lock(_mutex);
  _done.store(true, std::memory_order_release);
  return _continuations.Take();
}

void TaskStateBase::Finish(void (*resume)(Action)) {
  Complete().Run(resume);
}

bool TaskStateBase::Fail(std::exception_ptr error, void (*resume)(Action)) {
  if (!Claim()) return false;
  _failure = std::move(error);
  Finish(resume);
  return true;
}

void TaskStateBase::Abandon() {
  if (!Claim()) return;
  // Dropped outside the lock, since dropping a coroutine runs its destructors.
  const auto dropped = [&] {
    const Lock lock(_mutex);
    _abandoned = true;
    return _continuations.Take();
  }();
}

template <class F>
void TaskStateBase::AddOrRun(F continuation) {
  {
    const Lock lock(_mutex);
    if (_abandoned) return;
    if (!IsDone()) return _continuations.Add(std::move(continuation));
  }
  RunUnnested(std::move(continuation));
}

void TaskStateBase::WhenDone(Action continuation) {
  AddOrRun(std::move(continuation));
}

void TaskStateBase::WhenDone(Resumer continuation) {
  AddOrRun(std::move(continuation));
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

Resumer PromiseBase::Suspend(std::coroutine_handle<> coroutine) {
  Resumer rest(_state);
  _state->Suspended = coroutine.address();
  return rest;
}

void PromiseBase::End(std::coroutine_handle<> coroutine) {
  auto state = _state;
  state->Claim();
  coroutine.destroy();
  auto continuations = state->Complete();
  // Let go before the awaiters run, so that one that holds the task's last copy takes the value instead of copying it.
  state.reset();
  continuations.Run();
}

void ResumeWhenDone(std::shared_ptr<TaskStateBase> state, Resumer rest, bool onMainThread) {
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

void RunAfterContinuations(Action work) {
  if (detail::depth == 0) return LogFailureOf(work);
  detail::deferred.emplace_back(std::move(work));
}

Task<> CompletedTask() {
  return Task<>(detail::DoneState<void>({}));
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
