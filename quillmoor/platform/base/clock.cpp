/*
 * Tells the time from the system's clocks, or from stored values while `stoppedAt` differs from
 * `kRunning`.
 */
#include "quillmoor/platform/base/clock.h"

#include <algorithm>
#include <cmath>

namespace quillmoor {

using std::chrono::steady_clock;
using std::chrono::system_clock;

std::atomic<Duration> detail::stoppedAt = detail::kRunning;
std::atomic<Duration> detail::stoppedUtcLead;
// Added to the steady clock after a restart, so that `Now` goes on from where it stood.
std::atomic<Duration> detail::skipped;

Duration FromSeconds(double seconds) {
  // `std::clamp` would let NaN through to the rounding.
  if (std::isnan(seconds)) return {};
  const double limit = ToSeconds(detail::kLongestDelay);
  return std::chrono::round<Duration>(std::chrono::duration<double>(std::clamp(seconds, -limit, limit)));
}

double ToSeconds(Duration duration) {
  return std::chrono::duration<double>(duration).count();
}

Duration Clock::Now() {
  // Read once, so that a restart between test and return cannot hand out `kRunning` as a time.
  const auto stopped = detail::stoppedAt.load();
  return stopped == detail::kRunning ? steady_clock::now().time_since_epoch() + detail::skipped.load() : stopped;
}

system_clock::time_point Clock::UtcNow() {
  const auto stopped = detail::stoppedAt.load();
  return stopped == detail::kRunning ? system_clock::now()
                                     : system_clock::time_point(stopped + detail::stoppedUtcLead.load());
}

}  // namespace quillmoor
