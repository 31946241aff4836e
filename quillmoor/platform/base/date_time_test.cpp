/*
 * Checks the calendar limits, ISO 8601 text and zone conversions of DateTime, Instant and
 * DeviceZone. Tests whose results depend on the device's zone set it first, so the machine's own
 * zone has no influence. The last one also stops the clock, which makes "now" a known moment.
 */
#include "quillmoor/platform/base/date_time.h"

#include <gmock/gmock.h>

#include "testing/platform/wait.h"

namespace quillmoor {
namespace {

using namespace std::chrono_literals;

TEST(DateTime, KnowsTheCalendar) {
  const DateTime leapDay(2024, 2, 29, 23, 5, 9);
  EXPECT_EQ(leapDay.Weekday(), DayOfWeek::Thursday);
  EXPECT_EQ(leapDay.AddYears(-19).ToString(), "2005-02-28 23:05:09");
  EXPECT_EQ(leapDay.AddDays(1).Date(), DateTime(2024, 3, 1));
  EXPECT_EQ((leapDay + 45ms).Format("dd/MM/yyyy年 ss.fff"), "29/02/2024年 09.045");
  // 719,162 days of 864,000,000,000 ticks each.
  EXPECT_EQ(DateTime(1970, 1, 1).SinceYearOne().count(), 621'355'968'000'000'000);
  // A century year is a leap year only when 400 divides it.
  EXPECT_FALSE(IsValidDate(1900, 2, 29));
}

TEST(DateTime, RefusesToLeaveTheCalendar) {
  // The extreme arguments would overflow if they were multiplied or added before being checked.
  // The value 253,402,300,800 is the first second of year 10000.
  const std::function<void()> cases[] = {
      [] { DateTime(2023, 2, 29); },
      [] { DateTime(2023, 257, 1); },
      [] { DateTime() - Ticks(1); },
      [] { DateTime() - Ticks::min(); },
      [] { DateTime().AddDays(INT64_MAX); },
      [] { DateTime().AddYears(INT32_MAX); },
      [] { Instant::FromUnixSeconds(253'402'300'800); },
      [] { Instant::FromUnixMilliseconds(INT64_MIN); },
      [] { Instant::UtcNow().ToOffset(15h); },
  };
  // The pointer difference prints the index of the case that failed.
  for (const auto& leave : cases) EXPECT_EQ(test::KindThrownBy(leave), ErrorKind::OutOfRange) << &leave - cases;
}

TEST(Instant, ReadsAndWritesIso8601) {
  DeviceZone::Set(7h);
  // Text without a zone takes the device's +07:00, except at the start of year 1, where that
  // moment would lie before the calendar.
  const std::pair<const char*, const char*> cases[] = {
      {"2024-02-29T08:05:00.1234567+08:00", "2024-02-29T08:05:00.1234567+08:00"},
      {"2024-02-29T08:05:00.250000099Z", "2024-02-29T08:05:00.25+00:00"},
      {"2024-02-29 08:05-0330", "2024-02-29T08:05:00-03:30"},
      {"2024-02-29", "2024-02-29T00:00:00+07:00"},
      {"0001-01-01T00:00:00", "0001-01-01T00:00:00+00:00"},
      {"9999-12-31T23:59:59.9999999Z", "9999-12-31T23:59:59.9999999+00:00"},
  };
  for (const auto& [text, written] : cases) EXPECT_EQ(Instant::TryParse(text).value().ToIso8601(), written);
  for (const auto* text : {"", "2023-02-29", "2024-2-9", "2024-01-01T24:00", "2024-01-01T10:00:00.",
                           "2024-01-01T10:00Zx", "2024-01-01T10:00+15:00", "0001-01-01T00:00+08:00"}) {
    EXPECT_EQ(Instant::TryParse(text), std::nullopt) << text;
  }
}

TEST(DateTime, KeepsItsKindThroughText) {
  DeviceZone::Set(7h);
  EXPECT_EQ(DateTime::TryParse("2024-01-01T10:00:00")->ToIso8601(), "2024-01-01T10:00:00");
  EXPECT_EQ(DateTime::TryParse("2024-01-01T10:00:00Z")->ToIso8601(), "2024-01-01T10:00:00Z");
  EXPECT_EQ(DateTime::TryParse("2024-01-01T10:00:00+08:00")->ToIso8601(), "2024-01-01T09:00:00+07:00");
}

TEST(Instant, IsOneMomentAtAnyOffset) {
  // This is 2023-12-31 16:00 UTC, midnight of the new year at +08:00.
  const auto utc = Instant::FromUnixSeconds(1'704'038'400);
  const auto china = utc.ToOffset(8h);
  EXPECT_EQ(china, utc);
  EXPECT_EQ(china.Reading(), DateTime(2024, 1, 1));
  EXPECT_EQ((china + 90min).ToString(), "2024-01-01 01:30:00 +08:00");
  EXPECT_EQ(Instant::FromUnixMilliseconds(-1).ToUnixSeconds(), -1);
}

TEST(DeviceZone, FollowsTheClockAndTheZonesHistory) {
  ManualClock clock;
  // Midnight UTC on 1 July is still 20:00 on 30 June in New York.
  clock.SetUtcNow(std::chrono::sys_days(2024y / 7 / 1));
  DeviceZone::Set("America/New_York");
  EXPECT_EQ(DateTime::Now().ToIso8601(), "2024-06-30T20:00:00-04:00");
  // Clocks there went from 02:00 to 03:00 that night, so these two readings lie on either side of
  // the change.
  EXPECT_EQ(Instant(DateTime(2024, 3, 10, 1, 30)).Offset(), -5h);
  EXPECT_EQ(Instant(DateTime(2024, 3, 10, 3, 30)).Offset(), -4h);
  DeviceZone::Set("Asia/Ho_Chi_Minh");
  // The offset depends on the moment asked about: this zone was at +08:00 in 1970 and is at +07:00
  // now.
  EXPECT_EQ(DeviceZone::OffsetAt(Instant::FromUnixSeconds(0)), 8h);
  EXPECT_EQ(Instant::Now().Offset(), 7h);
  EXPECT_EQ(test::KindThrownBy([] { DeviceZone::Set("Nowhere/Town"); }), ErrorKind::NotFound);
}

}  // namespace
}  // namespace quillmoor
