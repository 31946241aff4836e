#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "quillmoor/platform/base/date_time.h"

namespace quillmoor::accounts {

// Freezes a kind of button, named by a tag, when it is pressed too often. Presses survive a restart and freezes do not.
// Times are local. Main thread only.
class FrequentCheckUtil {
 public:
  struct FrequentCheckConfig {
    // The seconds of the first freeze, and how much longer each further one is.
    float FreezeTime = 0;
    float Factorial = 0;
    // A cluster of presses spans this long from its first, and may hold this many.
    // Callers use this spelling: keep it.
    int ThrottleMillSeconds = 0;
    int CheckLockCount = 0;
    // The presses kept when the record is trimmed.
    int CacheCount = 0;
  };

  struct Verdict {
    bool Frozen = false;
    float Seconds = 0;
  };

  // Registers the tag, or starts its freezes afresh.
  static void FreshFreezeTime(const std::string& tag, const FrequentCheckConfig& config);

  // Records a press, also one that is refused. This and `GetFreezeTime` throw NotFound for an unregistered tag.
  static Verdict CheckFrequent(const std::string& tag);

  // The next freeze's seconds, before they grow.
  static float GetFreezeTime(const std::string& tag, bool addFactorial);

  // When a freeze from the last press ends. Absent before the first press of this run.
  static std::optional<DateTime> GetUnFreezeTime(const std::string& tag);

  // The tag's presses, oldest first.
  static std::vector<DateTime>& GetDateCache(const std::string& tag);
  static std::vector<DateTime>& AddDateCache(const std::string& tag, DateTime dateTime);

  // The clusters, of which there is always at least one.
  static std::vector<std::vector<DateTime>> Throttle(const std::vector<DateTime>& dateTimes, int millisecond);
  static std::vector<std::vector<std::int64_t>> Throttle(const std::vector<std::int64_t>& unixLongData,
                                                         int millisecond);

  template <class T>
  static std::vector<T> TakeLast(const std::vector<T>& source, int count) {
    return std::vector<T>(source.end() - std::clamp<std::ptrdiff_t>(count, 0, std::ssize(source)), source.end());
  }
};

}  // namespace quillmoor::accounts
