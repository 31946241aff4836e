#include "quillmoor/realname/time/real_name_utils.h"

#include "quillmoor/platform/engine/frames.h"

namespace quillmoor::realname {

bool RealNameUtils::IsExpired(Instant now, Instant detectTime, int expireDays) {
  // Counted in days, since a large number of them does not fit in ticks.
  return std::chrono::ceil<std::chrono::days>(now - detectTime).count() > expireDays;
}

bool RealNameUtils::IsWeekendInChina(Instant time) {
  const auto weekday = time.ToOffset(kChinaOffset).Reading().Weekday();
  return weekday == DayOfWeek::Friday || weekday == DayOfWeek::Saturday || weekday == DayOfWeek::Sunday;
}

Duration RealNameUtils::RealTime() {
  return std::chrono::round<std::chrono::microseconds>(std::chrono::duration<double>(Time::RealtimeSinceStartup()));
}

}  // namespace quillmoor::realname
