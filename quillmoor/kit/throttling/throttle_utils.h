#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace quillmoor::kit {

// One tag's rule and where it stands. Times are milliseconds of ThrottleUtils::GetTime.
struct ThrottleConfig {
  std::string Tag;
  // `LimitCounts` calls pass in each window of `DetectTimes`.
  std::int32_t DetectTimes = 0;
  std::int32_t LimitCounts = 0;
  // The n-th lock lasts `BaseLockTime` + n * `DeltaTimes`.
  std::int32_t BaseLockTime = 0;
  std::int32_t DeltaTimes = 0;

  std::int32_t CurrentCounts = 0;
  std::int64_t CurrentLifeStartTime = -1;
  bool IsLocked = false;
  std::int32_t HasLockedCounts = 0;
  std::int64_t LastLockedTime = 0;
  std::int64_t LockTimes = 0;
};

enum class ReFreshThrottleType {
  // Ends the lock and empties the window.
  Current = 0,
  // Also forgets the earlier locks.
  Complete = 1,
};

// Limits calls by tag, and locks a tag that exceeds its limit for longer each time. Main thread only.
class ThrottleUtils {
 public:
  // Replaces the record of the same tag.
  static void AddThrottleMethod(ThrottleConfig config);
  static void RemoveThrottleMethod(std::string_view tag);

  // Counts a call. A tag without a record is never throttled.
  static bool CanExecute(std::string_view tag);

  static void ReFreshThrottleMethod(std::string_view tag, ReFreshThrottleType type);
  static void StartNewLife(ThrottleConfig& config);

  // Restarts the windows that have run out. The hub calls it at every fixed step.
  static void Update();

  // The engine's unscaled time.
  static std::int64_t GetTime();
};

}  // namespace quillmoor::kit
