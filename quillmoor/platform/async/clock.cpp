#include "quillmoor/platform/async/clock.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <future>
#include <map>
#include <thread>

#include "quillmoor/platform/async/threads.h"
#include "quillmoor/platform/base/error.h"
#include "quillmoor/platform/base/mutex.h"

namespace quillmoor {
namespace {

using std::chrono::steady_clock;
using std::chrono::system_clock;
using TimerKey = std::pair<Duration, std::uint64_t>;  // when it is due, then the order of making

using detail::kLongestDelay;
using detail::kRunning;
using detail::skipped;
using detail::stoppedAt;
using detail::stoppedUtcLead;

class TimerQueue {
 public:
  TimerQueue() {
    std::thread([this] { FireWhenDue(); }).detach();
  }

  TimerKey Add(Duration delay, Action work) {
    const Lock lock(_mutex);
    const TimerKey key{Clock::Now() + std::min(delay, kLongestDelay), ++_made};
    const auto added = _timers.emplace(key, std::move(work)).first;
    if (added == _timers.begin()) _changed.notify_one();
    return key;
  }

  Action Take(const TimerKey& key) {
    const Lock lock(_mutex);
    auto timer = _timers.extract(key);
    return timer ? std::move(timer.mapped()) : Action();
  }

  // Moves the stopped clock to the first timer due by `limit` and hands out its work, or else to `limit`.
  Action StepTowards(Duration limit) {
    const Lock lock(_mutex);
    const bool due = !_timers.empty() && FirstDue() <= limit;
    stoppedAt = due ? std::max(FirstDue(), stoppedAt.load()) : limit;
    return due ? TakeFirst() : Action();
  }

  bool HasTimerAt(Duration time) {
    const Lock lock(_mutex);
    const auto next = _timers.lower_bound({time, 0});
    return next != _timers.end() && next->first.first == time;
  }

  std::map<TimerKey, Action> TakeAll() {
    const Lock lock(_mutex);
    return std::exchange(_timers, {});
  }

  void RestartClock() {
    const Lock lock(_mutex);
    skipped = stoppedAt.load() - steady_clock::now().time_since_epoch();
    stoppedAt = kRunning;
    _changed.notify_one();
  }

 private:
  void FireWhenDue() {
    Lock lock(_mutex);
    while (true) {
      if (_timers.empty() || stoppedAt.load() != kRunning) {
        lock.Wait(_changed);
      } else if (const auto left = FirstDue() - Clock::Now(); left > Duration::zero()) {
        lock.WaitFor(_changed, left);
      } else {
        PostToWorker(TakeFirst());
      }
    }
  }

  Duration FirstDue() const QM_REQUIRES(_mutex) { return _timers.begin()->first.first; }
  Action TakeFirst() QM_REQUIRES(_mutex) { return std::move(_timers.extract(_timers.begin()).mapped()); }

  Mutex _mutex;
  std::condition_variable _changed;
  std::map<TimerKey, Action> _timers QM_GUARDED_BY(_mutex);
  std::uint64_t _made QM_GUARDED_BY(_mutex) = 0;
};

// Never destroyed, like its thread.
TimerQueue& Timers() {
  static auto* const timers = new TimerQueue;
  return *timers;
}

void RunOnWorkerAndWait(Action work) {
  // The promise breaks, which ends the wait, when the pool lets go of the work.
  std::promise<void> released;
  const auto done = released.get_future();
  PostToWorker([work = std::move(work), released = std::move(released)]() mutable { std::exchange(work, {})(); });
  done.wait();
}

}  // namespace

Timer::Timer(Duration delay, Action work) {
  if (delay > Duration::zero()) {
    _key = Timers().Add(delay, std::move(work));
  } else {
    PostToWorker(std::move(work));
  }
}

Timer& Timer::operator=(Timer&& other) noexcept {
  Timer previous;
  previous._key = std::exchange(_key, std::exchange(other._key, {}));
  return *this;
}

void Timer::Cancel() {
  if (_key != TimerKey{}) Timers().Take(std::exchange(_key, {}));
}

ManualClock::ManualClock() {
  if (stoppedAt.load() != kRunning) throw Error(ErrorKind::InvalidOperation, "The clock is already stopped.");
  // Whole seconds keep sums of steps exact for readers that count in milliseconds.
  const auto now = std::chrono::ceil<std::chrono::seconds>(Clock::Now());
  stoppedUtcLead = std::chrono::floor<std::chrono::seconds>(Clock::UtcNow().time_since_epoch()) - now;
  stoppedAt = now;
}

ManualClock::~ManualClock() {
  Timers().RestartClock();
}

void ManualClock::Advance(Duration time) {
  const auto limit = Clock::Now() + time;
  while (auto work = Timers().StepTowards(limit)) RunOnWorkerAndWait(std::move(work));
}

void ManualClock::SetUtcNow(system_clock::time_point now) {
  stoppedUtcLead = now.time_since_epoch() - Clock::Now();
}

bool ManualClock::HasTimerIn(Duration delay) const {
  return Timers().HasTimerAt(Clock::Now() + delay);
}

bool detail::DropTimers() {
  return !Timers().TakeAll().empty();
}

}  // namespace quillmoor
