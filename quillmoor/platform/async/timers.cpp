#include "quillmoor/platform/async/timers.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <future>
#include <map>
#include <optional>
#include <thread>

#include "quillmoor/platform/async/threads.h"
#include "quillmoor/platform/base/error.h"
#include "quillmoor/platform/base/mutex.h"

namespace quillmoor {
namespace {

using std::chrono::steady_clock;
using std::chrono::system_clock;
using TimerKey = std::pair<Duration, std::uint64_t>;  // when it is due, then the order of making
using TimerMap = std::map<TimerKey, Action>;

using detail::kLongestDelay;
using detail::kRunning;
using detail::skipped;
using detail::stoppedAt;
using detail::stoppedUtcLead;

// The timers are kept in several maps, each with its own lock, since every request arms one and cancels it on
// whichever worker it happens to be. The order of making, which breaks ties, counts across all of them.
class TimerQueue {
 public:
  TimerQueue() {
    std::thread([this] { FireWhenDue(); }).detach();
  }

  TimerKey Add(Duration delay, Action work) {
    // Allocated and freed outside the locks.
    auto timer = Node(std::move(work));
    const auto shard = OwnShard();
    TimerKey key;
    {
      const Lock lock(_shards[shard].Guard);
      key = {Clock::Now() + std::min(delay, kLongestDelay), _made.fetch_add(1) << kShardBits | shard};
      timer.key() = key;
      _shards[shard].Timers.insert(std::move(timer));
    }
    // Most timers are cancelled long before they are due, and waking the thread for them would cost a switch each.
    if (key.first < _wakeAt.load()) Poke();
    return key;
  }

  Action Take(const TimerKey& key) {
    auto& shard = _shards[key.second & kShardMask];
    TimerMap::node_type timer;
    {
      const Lock lock(shard.Guard);
      timer = shard.Timers.extract(key);
    }
    return timer ? std::move(timer.mapped()) : Action();
  }

  // Moves the stopped clock to the first timer due by `limit` and hands out its work, or else to `limit`.
  Action StepTowards(Duration limit) {
    while (const auto first = FirstKey()) {
      if (first->first > limit) break;
      stoppedAt = std::max(first->first, stoppedAt.load());
      if (auto work = Take(*first)) return work;
    }
    stoppedAt = limit;
    return {};
  }

  bool HasTimerAt(Duration time) {
    for (auto& shard : _shards) {
      const Lock lock(shard.Guard);
      const auto next = shard.Timers.lower_bound({time, 0});
      if (next != shard.Timers.end() && next->first.first == time) return true;
    }
    return false;
  }

  TimerMap TakeAll() {
    TimerMap all;
    for (auto& shard : _shards) {
      const Lock lock(shard.Guard);
      all.merge(shard.Timers);
    }
    return all;
  }

  void RestartClock() {
    skipped = stoppedAt.load() - steady_clock::now().time_since_epoch();
    stoppedAt = kRunning;
    Poke();
  }

 private:
  static constexpr int kShardBits = 3;
  static constexpr std::uint64_t kShardMask = (1 << kShardBits) - 1;

  struct alignas(64) Shard {
    Mutex Guard;
    TimerMap Timers QM_GUARDED_BY(Guard);
  };

  static TimerMap::node_type Node(Action work) {
    TimerMap one;
    one.emplace(TimerKey{}, std::move(work));
    return one.extract(one.begin());
  }

  std::uint64_t OwnShard() {
    thread_local const std::uint64_t own = _threads.fetch_add(1) & kShardMask;
    return own;
  }

  std::optional<TimerKey> FirstKey() {
    std::optional<TimerKey> first;
    for (auto& shard : _shards) {
      const Lock lock(shard.Guard);
      if (!shard.Timers.empty() && (!first || shard.Timers.begin()->first < *first))
        first = shard.Timers.begin()->first;
    }
    return first;
  }

  // Hands out the work of the timers that are due, and gives when the next one is.
  Duration PostDue() {
    while (const auto first = FirstKey()) {
      if (first->first > Clock::Now() || stoppedAt.load() != kRunning) return first->first;
      if (auto work = Take(*first)) PostToWorker(std::move(work));
    }
    return Duration::max();
  }

  void FireWhenDue() {
    while (true) {
      // From here on, every new timer wakes the thread again.
      _wakeAt = Duration::max();
      const auto next = PostDue();
      Lock lock(_wakeGuard);
      if (std::exchange(_poked, false)) continue;
      if (stoppedAt.load() != kRunning || next == Duration::max()) {
        // The manual clock pokes when it starts again.
        _wakeAt = stoppedAt.load() != kRunning ? Duration::min() : next;
        while (!_poked) lock.Wait(_changed);
      } else {
        _wakeAt = next;
        if (const auto left = next - Clock::Now(); left > Duration::zero() && !_poked) lock.WaitFor(_changed, left);
      }
      _poked = false;
    }
  }

  void Poke() {
    {
      const Lock lock(_wakeGuard);
      _poked = true;
    }
    _changed.notify_one();
  }

  std::array<Shard, 1 << kShardBits> _shards;
  std::atomic<std::uint64_t> _made = 1;
  std::atomic<std::uint64_t> _threads = 0;

  Mutex _wakeGuard;
  std::condition_variable _changed;
  bool _poked QM_GUARDED_BY(_wakeGuard) = false;

  // When the thread wakes by itself: a new timer due earlier must wake it.
  std::atomic<Duration> _wakeAt = Duration::min();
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
