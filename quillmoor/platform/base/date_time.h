#pragma once

#include <chrono>
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Dates and times of the years 1 to 9999, counted in 100 ns ticks from the start of year 1. Plain values. Whatever
// would leave that range, or names a day that does not exist, throws an OutOfRange error.

namespace quillmoor {

using Ticks = std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>;

enum class DayOfWeek { Sunday, Monday, Tuesday, Wednesday, Thursday, Friday, Saturday };

// Which clock a DateTime was read from.
enum class DateTimeKind { Unspecified, Utc, Local };

bool IsValidDate(int year, int month, int day);
int DaysInMonth(int year, int month);

// What a calendar and a wall clock show. Comparing and subtracting go by that reading alone and ignore the kind.
class DateTime {
 public:
  DateTime() = default;
  explicit DateTime(Ticks sinceYearOne, DateTimeKind kind = DateTimeKind::Unspecified);
  DateTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);

  // In the device's zone.
  static DateTime Now();
  static DateTime UtcNow();

  // ISO 8601: a date, then optionally a time and a zone. "Z" gives a UTC reading, and an offset a local one.
  static std::optional<DateTime> TryParse(std::string_view text);

  Ticks SinceYearOne() const { return _ticks; }
  DateTimeKind Kind() const { return _kind; }
  DateTime WithKind(DateTimeKind kind) const { return DateTime(_ticks, kind); }

  int Year() const;
  int Month() const;
  int Day() const;
  int Hour() const;
  int Minute() const;
  int Second() const;
  DayOfWeek Weekday() const;

  // The same day at 00:00.
  DateTime Date() const;
  Ticks TimeOfDay() const;

  DateTime AddDays(std::int64_t days) const;

  // 29 February becomes the 28th in a year that has none.
  DateTime AddYears(int years) const;

  // Such as 2024-02-29T08:05:00.25, followed by "Z" for a UTC reading and by the device's offset for a local one.
  std::string ToIso8601() const;

  // Replaces yyyy, MM, dd, HH, mm, ss and fff in the pattern and keeps the rest.
  std::string Format(std::string_view pattern) const;

  // yyyy-MM-dd HH:mm:ss, for logs.
  std::string ToString() const;

  DateTime operator+(Ticks time) const;
  DateTime operator-(Ticks time) const;
  Ticks operator-(const DateTime& other) const { return _ticks - other._ticks; }
  bool operator==(const DateTime& other) const { return _ticks == other._ticks; }
  std::strong_ordering operator<=>(const DateTime& other) const { return _ticks <=> other._ticks; }

 private:
  Ticks _ticks{};
  DateTimeKind _kind = DateTimeKind::Unspecified;
};

// A moment in time, with the offset from UTC at which it is read. Comparing and subtracting ignore the offset.
class Instant {
 public:
  Instant() = default;

  // The moment at which a clock `offset` ahead of UTC (at most 14 hours either way) shows the reading.
  Instant(DateTime reading, std::chrono::minutes offset);

  // At offset zero for a UTC reading, and in the device's zone for any other.
  explicit Instant(DateTime reading);

  // In the device's zone.
  static Instant Now();

  // These are at offset zero.
  static Instant UtcNow();
  static Instant FromUtcTicks(Ticks sinceYearOne);
  static Instant FromUnixSeconds(std::int64_t seconds);
  static Instant FromUnixMilliseconds(std::int64_t milliseconds);

  // ISO 8601: a date, then optionally a time and a zone. Without a zone the device's applies.
  static std::optional<Instant> TryParse(std::string_view text);

  Ticks UtcTicks() const { return _utc; }
  std::chrono::minutes Offset() const { return _offset; }

  // Rounded down.
  std::int64_t ToUnixSeconds() const;
  std::int64_t ToUnixMilliseconds() const;

  // The date and time at this instant's own offset, in UTC, and in the device's zone.
  DateTime Reading() const;
  DateTime UtcReading() const;
  DateTime LocalReading() const;

  Instant ToOffset(std::chrono::minutes offset) const;
  Instant ToLocal() const;

  // Such as 2024-02-29T08:05:00.25+08:00. Offset zero is written +00:00.
  std::string ToIso8601() const;

  // yyyy-MM-dd HH:mm:ss and the offset, for logs.
  std::string ToString() const;

  Instant operator+(Ticks time) const;
  Instant operator-(Ticks time) const;
  Ticks operator-(const Instant& other) const { return _utc - other._utc; }
  bool operator==(const Instant& other) const { return _utc == other._utc; }
  std::strong_ordering operator<=>(const Instant& other) const { return _utc <=> other._utc; }

 private:
  Ticks _utc{};
  std::chrono::minutes _offset{};
};

// The time zone that the device is set to: the system's, unless another is chosen for this run of the app. Any thread
// may read or change it. Its operations are in device_zone.cpp.
class DeviceZone {
 public:
  static std::chrono::minutes OffsetAt(Instant moment);

  // A zone of the time zone database, such as "Asia/Shanghai". Throws a NotFound error for an unknown name.
  static void Set(std::string_view name);
  static void Set(std::chrono::minutes fixedOffset);
};

}  // namespace quillmoor
