#pragma once

#include "quillmoor/platform/async/timers.h"
#include "quillmoor/platform/base/date_time.h"

namespace quillmoor::realname {

// The rules read dates at these offsets, never in the device's zone.
inline constexpr std::chrono::hours kChinaOffset{8};
inline constexpr std::chrono::hours kVietnamOffset{7};

// Any thread may call these.
class RealNameUtils {
 public:
  // Not yet at the very moment when the days are over.
  static bool IsExpired(Instant now, Instant detectTime, int expireDays);

  // Whether a number from a reply or a file is a time that can be read at the rules' offsets.
  static bool IsUnixTime(std::int64_t seconds);

  // Friday, Saturday or Sunday.
  static bool IsWeekendInChina(Instant time);

  // Midnight of the day that three integers name, in no zone. Absent when they name none.
  static std::optional<DateTime> TryParseDate(std::string_view year, std::string_view month, std::string_view day);

  // The engine's real-time clock as a whole count, so that sums of intervals stay exact however long the app runs.
  static Duration RealTime();
};

}  // namespace quillmoor::realname
