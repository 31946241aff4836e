#pragma once

#include <chrono>
#include <memory>

#include "quillmoor/platform/base/action.h"

namespace quillmoor {

using Duration = std::chrono::nanoseconds;

// Seconds as a Duration, limited to about a century either way.
Duration FromSeconds(double seconds);
double ToSeconds(Duration duration);

// The one clock that every delay, deadline and date reads. Any thread may read it.
class Clock {
 public:
  // Time since an arbitrary moment before the app started. It never goes back.
  static Duration Now();

  // The device's date and time, which its owner may change.
  static std::chrono::system_clock::time_point UtcNow();
};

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
