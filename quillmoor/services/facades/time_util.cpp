#include "quillmoor/services/facades/time_util.h"

#include <cmath>

#include <fmt/core.h>

#include "quillmoor/platform/base/error.h"

namespace quillmoor::services {
namespace {

using namespace std::chrono;

DateTime LocalEpoch() {
  return Instant::FromUnixSeconds(0).LocalReading();
}

DateTime StartDay() {
  return {2000, 1, 1};
}

Ticks TicksOfSeconds(std::int64_t count) {
  constexpr auto kMost = duration_cast<seconds>(Ticks::max()).count();
  if (count > kMost || count < -kMost) throw Error(ErrorKind::OutOfRange, "The number of seconds is out of range.");
  return seconds(count);
}

// Each is cut toward zero, so all have the duration's sign.
struct Components {
  explicit Components(Ticks time)
      : Days(static_cast<int>(time / days(1))),
        Hours(static_cast<int>(time / hours(1) % 24)),
        Minutes(static_cast<int>(time / minutes(1) % 60)),
        Seconds(static_cast<int>(time / seconds(1) % 60)) {}

  int Days, Hours, Minutes, Seconds;
};

std::string_view TextOf(TimeUnit unit) {
  constexpr std::pair<TimeUnit, std::string_view> kTexts[] = {
      {TimeUnit::Millsecond, "毫秒"}, {TimeUnit::Second, "秒"}, {TimeUnit::Hour, "小时"}, {TimeUnit::Day, "日"},
      {TimeUnit::Week, "周"},         {TimeUnit::Month, "月"},  {TimeUnit::Year, "年"},
  };
  for (const auto& [known, text] : kTexts) {
    if (known == unit) return text;
  }
  return "分钟";
}

}  // namespace

std::int64_t TimeUtil::Unix(DateTime dateTime) {
  return (dateTime - LocalEpoch()) / seconds(1);
}

DateTime TimeUtil::ToDateTime(std::int64_t unixSeconds) {
  return LocalEpoch() + TicksOfSeconds(unixSeconds);
}

DateTime TimeUtil::Add2000_01_01Day(int dayIndex) {
  return StartDay().AddDays(dayIndex);
}

int TimeUtil::Subtract2000_01_01Day(DateTime dateTime) {
  return Components(dateTime - StartDay()).Days;
}

TimeUtil::UnitPair TimeUtil::GetTimeMaxUnitFromDay2Minute(Ticks duration) {
  if (duration <= Ticks::zero()) return {TimeUnit::Invalid, 0};
  const Components time(duration);
  if (time.Days > 0) return {TimeUnit::Day, time.Days};
  if (time.Hours > 0) return {TimeUnit::Hour, time.Hours};
  return {TimeUnit::Minute, std::max(time.Minutes, 1)};
}

TimeUtil::UnitPair TimeUtil::GetTimeMaxUnitFromDay2Minute(int resetSeconds) {
  return GetTimeMaxUnitFromDay2Minute(seconds(resetSeconds));
}

std::string TimeUtil::GetTimeMaxUnitFromDay2MinuteStr(std::int64_t resetSeconds) {
  return GetUnitStr(GetTimeMaxUnitFromDay2Minute(TicksOfSeconds(resetSeconds)));
}

std::string TimeUtil::GetUnitStr(UnitPair pair) {
  return fmt::format("{}{}", pair.second, TextOf(pair.first));
}

std::string TimeUtil::ToReadableAgeString(Ticks duration) {
  return std::to_string(std::lround(Components(duration).Days / 365.25));
}

std::string TimeUtil::ToReadableString(Ticks duration) {
  const Components time(duration);
  const int extraMinute = time.Minutes >= 1 && time.Seconds > 30;
  std::string text;
  if (time.Days != 0) text += fmt::format("{}天", time.Days);
  if (time.Hours != 0) text += fmt::format("{}小时", time.Hours);
  if (time.Minutes != 0) text += fmt::format("{}分钟", time.Minutes + extraMinute);
  return text.empty() ? fmt::format("{}秒", time.Seconds) : text;
}

}  // namespace quillmoor::services
