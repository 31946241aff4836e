#pragma once

#include <atomic>
#include <chrono>

namespace quillmoor {

using Duration = std::chrono::nanoseconds;

// Seconds as a Duration, limited to about a century either way.
Duration FromSeconds(double seconds);
double ToSeconds(Duration duration);

// The one clock that every delay, deadline and date reads. Any thread may read it. The timers and the manual clock that
// stops it are in platform/async/timers.h.
class Clock {
 public:
  // Time since an arbitrary moment before the app started. It never goes back.
  static Duration Now();

  // The device's date and time, which its owner may change.
  static std::chrono::system_clock::time_point UtcNow();
};

namespace detail {

// The longest delay a timer waits, and the most that FromSeconds gives.
inline constexpr Duration kLongestDelay = std::chrono::years(100);

// Where a manual clock has stopped the clock, or kRunning. Only the manual clock and the timers set these.
inline constexpr Duration kRunning = Duration::min();
extern std::atomic<Duration> stoppedAt;
extern std::atomic<Duration> stoppedUtcLead;  // of the date over `stoppedAt`
extern std::atomic<Duration> skipped;         // by manual clocks that are gone; keeps the clock from going back

}  // namespace detail
}  // namespace quillmoor
