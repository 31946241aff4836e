#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "quillmoor/platform/base/date_time.h"

namespace quillmoor::services {

// Callers use this spelling: keep it.
enum class TimeUnit { Invalid, Millsecond, Second, Minute, Hour, Day, Week, Month, Year };

// Unix times, day numbers and Chinese texts of durations. Any thread may call these.
class TimeUtil {
 public:
  using UnitPair = std::pair<TimeUnit, int>;

  // Between a reading of the device's clock, whatever its kind, and unix seconds. Both go by the offset that the
  // device's zone had in 1970.
  static std::int64_t Unix(DateTime dateTime);
  static DateTime ToDateTime(std::int64_t unixSeconds);

  static DateTime Add2000_01_01Day(int dayIndex);
  static int Subtract2000_01_01Day(DateTime dateTime);
  static int Subtract2000_01_01Day(std::int64_t unixSeconds) { return Subtract2000_01_01Day(ToDateTime(unixSeconds)); }

  // From 22:00 until 08:00.
  static bool AtNight(DateTime dateTime) { return dateTime.Hour() >= 22 || dateTime.Hour() < 8; }
  static DateTime StartOfDay(DateTime date) { return date.Date(); }
  static DateTime EndOfDay(DateTime date) { return date.Date() + (std::chrono::days(1) - Ticks(1)); }

  // The largest whole unit, and at least a minute for any time above zero.
  static UnitPair GetTimeMaxUnitFromDay2Minute(Ticks duration);
  static UnitPair GetTimeMaxUnitFromDay2Minute(int resetSeconds);
  static std::string GetTimeMaxUnitFromDay2MinuteStr(std::int64_t resetSeconds);
  static std::string GetUnitStr(UnitPair pair);

  // In whole years.
  static std::string ToReadableAgeString(Ticks duration);
  // Days, hours and minutes; seconds only when there is nothing else.
  static std::string ToReadableString(Ticks duration);
};

}  // namespace quillmoor::services
