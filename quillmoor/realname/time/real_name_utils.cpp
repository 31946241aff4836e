/*
 * Does the date arithmetic that the real-name rules share, without keeping any state.
 */
#include "quillmoor/realname/time/real_name_utils.h"

#include "quillmoor/platform/base/log.h"
#include "quillmoor/platform/base/numbers.h"
#include "quillmoor/platform/engine/frames.h"

namespace quillmoor::realname {

// A started day counts as a whole one. With three days allowed, exactly 72 hours give 3 > 3, not
// expired; one second more rounds up to 4, expired.
bool RealNameUtils::IsExpired(Instant now, Instant detectTime, int expireDays) {
  // Counted in days, since a large number of them does not fit in ticks.
  return std::chrono::ceil<std::chrono::days>(now - detectTime).count() > expireDays;
}

bool RealNameUtils::IsUnixTime(std::int64_t seconds) {
  constexpr std::int64_t kFirstDayOfYear1 = -62'135'596'800;
  // The start of that day, not its end, so that adding eight hours for China cannot run past year
  // 9999.
  constexpr std::int64_t kLastDayOfYear9999 = 253'402'214'400;
  return kFirstDayOfYear1 <= seconds && seconds <= kLastDayOfYear9999;
}

// The offset comes before the weekday: Thursday 16:00 UTC is already Friday in China.
bool RealNameUtils::IsWeekendInChina(Instant time) {
  const auto weekday = time.ToOffset(kChinaOffset).Reading().Weekday();
  return weekday == DayOfWeek::Friday || weekday == DayOfWeek::Saturday || weekday == DayOfWeek::Sunday;
}

std::optional<DateTime> RealNameUtils::TryParseDate(std::string_view year, std::string_view month,
                                                    std::string_view day) {
  const auto yearNumber = TryParseInteger<int>(year);
  const auto monthNumber = TryParseInteger<int>(month);
  const auto dayNumber = TryParseInteger<int>(day);
  // Stays empty when the parts are integers but no real date, such as 30 February; that failure is
  // logged.
  std::optional<DateTime> date;
  if (yearNumber && monthNumber && dayNumber)
    LogFailureOf([&] { date.emplace(*yearNumber, *monthNumber, *dayNumber); });
  return date;
}

Duration RealNameUtils::RealTime() {
  return std::chrono::round<std::chrono::microseconds>(std::chrono::duration<double>(Time::RealtimeSinceStartup()));
}

}  // namespace quillmoor::realname
