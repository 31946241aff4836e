#pragma once

#include <chrono>
#include <memory>

#include "quillmoor/platform/base/action.h"
#include "quillmoor/platform/base/clock.h"

namespace quillmoor {

// Runs work once, on a worker, when the delay has passed. Cancelling, replacing or destroying the timer before then
// drops the work; none of them waits for work that is already on its way. One thread at a time may use a Timer.
class Timer {
 public:
  Timer() = default;
  Timer(Duration delay, Action work);
  Timer(Timer&& other) noexcept : _key(std::exchange(other._key, {})) {}
  Timer& operator=(Timer&& other) noexcept;
  ~Timer() { Cancel(); }

  void Cancel();

  // Lets the work run without this handle.
  void Detach() { _key = {}; }

 private:
  std::pair<Duration, std::uint64_t> _key{};
};

// Stops the clock for as long as it lives and moves it by hand. Timers that are already due when they are made still
// fire by themselves.
class ManualClock {
 public:
  ManualClock();
  ManualClock(const ManualClock&) = delete;
  ManualClock& operator=(const ManualClock&) = delete;
  ~ManualClock();

  // Stops at each timer on the way and waits for its work, so that timers which that work sets fire on time as well.
  void Advance(Duration time);

  // Changes the date only: no timer fires.
  void SetUtcNow(std::chrono::system_clock::time_point now);

  // Whether a timer is set to fire in exactly `delay`: how a test knows that another thread has begun to wait.
  bool HasTimerIn(Duration delay) const;
};

namespace detail {

// Whether there were any.
bool DropTimers();

}  // namespace detail
}  // namespace quillmoor
