/*
 * Does the calendar arithmetic behind DateTime and Instant. Both hold a count of ticks since the
 * start of year 1, which becomes a calendar date only when a field is asked for. Results of
 * arithmetic pass through the checking constructors, so leaving the calendar throws instead of
 * wrapping. One reader parses ISO 8601 for both types, and each then treats a written offset in
 * its own way. Whatever depends on the device's zone asks DeviceZone::OffsetAt.
 */
#include "quillmoor/platform/base/date_time.h"

#include <algorithm>

#include <fmt/core.h>

#include "quillmoor/platform/base/clock.h"
#include "quillmoor/platform/base/error.h"

namespace quillmoor {
namespace {

namespace chrono = std::chrono;
using namespace std::chrono_literals;

constexpr int kLastYear = 9999;
constexpr chrono::sys_days kYearOne = 1y / 1 / 1;
// A default sys_days is 1970-01-01, which lies 719,162 days after the start of year 1.
constexpr Ticks kUnixEpoch = chrono::sys_days() - kYearOne;
// The first tick of year 10000, so it is itself out of range.
constexpr Ticks kEndOfTime = chrono::sys_days(chrono::year(kLastYear + 1) / 1 / 1) - kYearOne;
constexpr chrono::minutes kLargestOffset = 14h;

[[noreturn]] void ThrowOutOfRange() {
  throw Error(ErrorKind::OutOfRange, "No such date and time between the years 1 and 9999.");
}

bool InRange(Ticks sinceYearOne) {
  return sinceYearOne >= Ticks::zero() && sinceYearOne < kEndOfTime;
}

Ticks Checked(Ticks sinceYearOne) {
  if (!InRange(sinceYearOne)) ThrowOutOfRange();
  return sinceYearOne;
}

// Refuses a span longer than the calendar before any arithmetic on it can overflow.
template <class Unit>
Ticks Span(std::int64_t count) {
  // For days the limit is 3,652,059. A span within it, added to a count that is in range, stays
  // below 6.4e18 and so fits 64 bits. The caller can therefore do the sum first and check its
  // result afterwards.
  constexpr std::int64_t kTicksPerUnit = Ticks(Unit(1)).count();
  constexpr std::int64_t kLimit = kEndOfTime.count() / kTicksPerUnit;
  if (count < -kLimit || count > kLimit) ThrowOutOfRange();
  return Ticks(count * kTicksPerUnit);
}

chrono::minutes CheckedOffset(chrono::minutes offset) {
  if (offset < -kLargestOffset || offset > kLargestOffset) {
    throw Error(ErrorKind::OutOfRange, "An offset from UTC is at most 14 hours.");
  }
  return offset;
}

// Reading a moment in the device's zone must not fail at the two ends of the calendar, where default values lie.
Ticks Clamped(Ticks sinceYearOne) {
  return std::clamp(sinceYearOne, Ticks::zero(), kEndOfTime - Ticks(1));
}

chrono::year_month_day CivilDate(Ticks sinceYearOne) {
  return kYearOne + chrono::floor<chrono::days>(sinceYearOne);
}

// The device's offset when its clock shows `reading`. The second look corrects the first near a change of offset.
chrono::minutes DeviceOffsetWhenShowing(Ticks reading) {
  // The first look takes the reading as if it were UTC. In New York on 2024-03-10, 03:30 UTC is
  // before the change and gives -5h. The second look is at 03:30 + 5h = 08:30 UTC, after the
  // change, and gives -4h. The subtraction can leave the calendar, hence the clamp.
  const auto guess = DeviceZone::OffsetAt(Instant::FromUtcTicks(reading));
  return DeviceZone::OffsetAt(Instant::FromUtcTicks(Clamped(reading - guess)));
}

std::string OffsetText(chrono::minutes offset) {
  // The sign is written separately, because dividing -210 minutes directly would give -3 and -30
  // instead of -03:30.
  const auto minutes = chrono::abs(offset).count();
  return fmt::format("{}{:02}:{:02}", offset < 0min ? '-' : '+', minutes / 60, minutes % 60);
}

// Reads yyyy-MM-dd[THH:mm[:ss[.fraction]][Z|±HH[[:]mm]]].
class Iso8601Reader {
 public:
  // Offset is set only for a numeric offset. A "Z" shows in the kind of Reading instead, and text
  // without a zone gives neither.
  struct Result {
    DateTime Reading;
    std::optional<chrono::minutes> Offset;
  };

  explicit Iso8601Reader(std::string_view text) : _rest(text) {}

  // Each step consumes the front of _rest, so their order is the grammar. A failed step only sets
  // _failed, and the steps after it still run harmlessly until the one check below.
  std::optional<Result> Read() {
    const int year = Number(4, kLastYear);
    const int month = NumberAfter("-", 12);
    const int day = NumberAfter("-", 31);
    const bool hasTime = Take("Tt ");
    const Ticks time = hasTime ? Time() : Ticks();
    const bool isUtc = hasTime && Take("Zz");
    const auto offset = hasTime && !isUtc ? Offset() : std::nullopt;
    // This must come before the DateTime is built, since its constructor throws for a date that
    // does not exist. Text left over also fails, such as a zone after a date without a time.
    if (_failed || !_rest.empty() || !IsValidDate(year, month, day)) return std::nullopt;

    const auto reading = DateTime(year, month, day) + time;
    // Checked here so that callers can build an Instant from the result without a throw. For
    // example, 0001-01-01T00:00+08:00 would lie eight hours before the calendar starts.
    if (offset && (chrono::abs(*offset) > kLargestOffset || !InRange(reading.SinceYearOne() - *offset))) {
      return std::nullopt;
    }
    return Result{isUtc ? reading.WithKind(DateTimeKind::Utc) : reading, offset};
  }

 private:
  Ticks Time() {
    Ticks time = chrono::hours(Number(2, 23));
    time += chrono::minutes(NumberAfter(":", 59));
    if (!Take(":")) return time;
    time += chrono::seconds(Number(2, 59));
    if (!Take(".")) return time;
    // Each digit is worth a tenth of the one before. After seven digits the worth is one tick, and
    // then integer division makes it zero, so further digits are read but add nothing: .250000099
    // gives 2,500,000 ticks. At least one digit must follow the point.
    Ticks digitWorth = 1s;
    do {
      digitWorth /= 10;
      time += Number(1, 9) * digitWorth;
    } while (AtDigit());
    return time;
  }

  // No sign means no offset, which is not a failure. The minutes may be left out or follow without
  // a colon, but a colon must have two digits after it.
  std::optional<chrono::minutes> Offset() {
    const bool negative = _rest.starts_with('-');
    if (!Take("+-")) return std::nullopt;
    chrono::minutes offset = chrono::hours(Number(2, 23));
    if (Take(":") || AtDigit()) offset += chrono::minutes(Number(2, 59));
    return negative ? -offset : offset;
  }

  // Any one character of `separator` will do.
  int NumberAfter(std::string_view separator, int largest) {
    _failed |= !Take(separator);
    return Number(2, largest);
  }

  // Takes exactly `digits` digits. Too few fail, as the month in "2024-2-9" does, and surplus ones
  // stay in _rest for the next step to trip over. With four digits at most, the value cannot
  // overflow.
  int Number(int digits, int largest) {
    int value = 0;
    for (; digits > 0 && AtDigit(); --digits, _rest.remove_prefix(1)) value = value * 10 + (_rest.front() - '0');
    _failed |= digits > 0 || value > largest;
    return value;
  }

  bool Take(std::string_view oneOf) {
    if (_rest.empty() || oneOf.find(_rest.front()) == std::string_view::npos) return false;
    _rest.remove_prefix(1);
    return true;
  }

  bool AtDigit() const { return !_rest.empty() && _rest.front() >= '0' && _rest.front() <= '9'; }

  std::string_view _rest;
  bool _failed = false;
};

}  // namespace

// The year and month are tested first because DaysInMonth throws when they are out of range.
bool IsValidDate(int year, int month, int day) {
  return year >= 1 && year <= kLastYear && month >= 1 && month <= 12 && day >= 1 && day <= DaysInMonth(year, month);
}

int DaysInMonth(int year, int month) {
  // Checked before the conversion, because chrono::month holds only a small number and 257 could
  // turn into 1.
  if (year < 1 || year > kLastYear || month < 1 || month > 12) ThrowOutOfRange();
  return static_cast<int>(unsigned{(chrono::year(year) / month / chrono::last).day()});
}

DateTime::DateTime(Ticks sinceYearOne, DateTimeKind kind) : _ticks(Checked(sinceYearOne)), _kind(kind) {}

DateTime::DateTime(int year, int month, int day, int hour, int minute, int second) {
  const bool validTime = hour >= 0 && hour < 24 && minute >= 0 && minute < 60 && second >= 0 && second < 60;
  if (!validTime || !IsValidDate(year, month, day)) ThrowOutOfRange();
  _ticks = chrono::sys_days(chrono::year(year) / month / day) - kYearOne;
  _ticks += chrono::hours(hour) + chrono::minutes(minute) + chrono::seconds(second);
}

DateTime DateTime::Now() {
  return Instant::UtcNow().LocalReading();
}

DateTime DateTime::UtcNow() {
  return Instant::UtcNow().UtcReading();
}

// A numeric offset is converted to the device's zone: 10:00+08:00 is 02:00 UTC, which reads 09:00
// on a device at +07:00. Other readings are returned as written.
std::optional<DateTime> DateTime::TryParse(std::string_view text) {
  const auto parsed = Iso8601Reader(text).Read();
  if (!parsed) return std::nullopt;
  return parsed->Offset ? Instant(parsed->Reading, *parsed->Offset).LocalReading() : parsed->Reading;
}

int DateTime::Year() const {
  return int{CivilDate(_ticks).year()};
}

int DateTime::Month() const {
  return static_cast<int>(unsigned{CivilDate(_ticks).month()});
}

int DateTime::Day() const {
  return static_cast<int>(unsigned{CivilDate(_ticks).day()});
}

// The tick count is never negative, so plain division and remainder are enough here and in the
// methods below.
int DateTime::Hour() const {
  return static_cast<int>(_ticks / 1h % 24);
}

int DateTime::Minute() const {
  return static_cast<int>(_ticks / 1min % 60);
}

int DateTime::Second() const {
  return static_cast<int>(_ticks / 1s % 60);
}

DayOfWeek DateTime::Weekday() const {
  // c_encoding counts from Sunday as 0, which the order of DayOfWeek must match.
  return static_cast<DayOfWeek>(chrono::weekday(CivilDate(_ticks)).c_encoding());
}

DateTime DateTime::Date() const {
  return *this - TimeOfDay();
}

Ticks DateTime::TimeOfDay() const {
  return _ticks % 24h;
}

DateTime DateTime::AddDays(std::int64_t days) const {
  return *this + Span<chrono::days>(days);
}

DateTime DateTime::AddYears(int years) const {
  // The clamp keeps the sum from overflowing an int. A clamped step still ends at year 0 or below,
  // or at 10000 or above, so DaysInMonth throws for it.
  const int year = Year() + std::clamp(years, -kLastYear, kLastYear);
  return DateTime(year, Month(), std::min(Day(), DaysInMonth(year, Month()))).WithKind(_kind) + TimeOfDay();
}

std::string DateTime::ToIso8601() const {
  auto text = Format("yyyy-MM-ddTHH:mm:ss");
  // The fraction is written with all seven digits and then loses its trailing zeros: 450,000 ticks
  // become .0450000 and then .045. A zero fraction is left out together with its point.
  if (const auto fraction = (_ticks % 1s).count(); fraction != 0) {
    text += fmt::format(".{:07}", fraction);
    text.erase(text.find_last_not_of('0') + 1);
  }
  if (_kind == DateTimeKind::Utc) text += 'Z';
  if (_kind == DateTimeKind::Local) text += OffsetText(DeviceOffsetWhenShowing(_ticks));
  return text;
}

std::string DateTime::Format(std::string_view pattern) const {
  using Field = std::pair<std::string_view, std::int64_t>;
  const Field fields[] = {{"yyyy", Year()},
                          {"MM", Month()},
                          {"dd", Day()},
                          {"HH", Hour()},
                          {"mm", Minute()},
                          {"ss", Second()},
                          {"fff", _ticks / 1ms % 1000}};
  std::string text;
  while (!pattern.empty()) {
    // Letter case tells MM from mm. Where no field starts, one byte is copied, so UTF-8 text in
    // the pattern comes through whole.
    const auto field = std::ranges::find_if(fields, [&](const Field& each) { return pattern.starts_with(each.first); });
    const bool isField = field != std::end(fields);
    text += isField ? fmt::format("{:0{}}", field->second, field->first.size()) : pattern.substr(0, 1);
    pattern.remove_prefix(isField ? field->first.size() : 1);
  }
  return text;
}

std::string DateTime::ToString() const {
  return Format("yyyy-MM-dd HH:mm:ss");
}

// Span bounds the operand so that the sum cannot overflow, and the constructor then checks the
// sum. The kind is kept.
DateTime DateTime::operator+(Ticks time) const {
  return DateTime(_ticks + Span<Ticks>(time.count()), _kind);
}

DateTime DateTime::operator-(Ticks time) const {
  return DateTime(_ticks - Span<Ticks>(time.count()), _kind);
}

Instant::Instant(DateTime reading, chrono::minutes offset)
    : _utc(Checked(reading.SinceYearOne() - CheckedOffset(offset))), _offset(offset) {}

// Starts out as the reading at offset zero, which is final for UTC. Otherwise the device's offset
// is applied, unless that would put the moment outside the calendar. A default DateTime on a
// device at +07:00 therefore stays at +00:00 instead of throwing.
Instant::Instant(DateTime reading) : _utc(reading.SinceYearOne()) {
  if (reading.Kind() == DateTimeKind::Utc) return;
  const auto offset = DeviceOffsetWhenShowing(_utc);
  if (InRange(_utc - offset)) *this = Instant(reading, offset);
}

Instant Instant::Now() {
  return UtcNow().ToLocal();
}

Instant Instant::UtcNow() {
  return FromUtcTicks(kUnixEpoch + chrono::floor<Ticks>(Clock::UtcNow().time_since_epoch()));
}

Instant Instant::FromUtcTicks(Ticks sinceYearOne) {
  return Instant(DateTime(sinceYearOne), 0min);
}

// Seconds before 1970 are negative and count back from the epoch. A count that passes Span can
// still end outside the calendar, and then the DateTime constructor throws.
Instant Instant::FromUnixSeconds(std::int64_t seconds) {
  return FromUtcTicks(kUnixEpoch + Span<chrono::seconds>(seconds));
}

Instant Instant::FromUnixMilliseconds(std::int64_t milliseconds) {
  return FromUtcTicks(kUnixEpoch + Span<chrono::milliseconds>(milliseconds));
}

std::optional<Instant> Instant::TryParse(std::string_view text) {
  const auto parsed = Iso8601Reader(text).Read();
  if (!parsed) return std::nullopt;
  return parsed->Offset ? Instant(parsed->Reading, *parsed->Offset) : Instant(parsed->Reading);
}

std::int64_t Instant::ToUnixSeconds() const {
  // Floor and not a cast, which would round toward zero: one millisecond before 1970 is second -1,
  // not 0.
  return chrono::floor<chrono::seconds>(_utc - kUnixEpoch).count();
}

std::int64_t Instant::ToUnixMilliseconds() const {
  return chrono::floor<chrono::milliseconds>(_utc - kUnixEpoch).count();
}

// Cannot throw, because an Instant is only built when both its UTC count and its reading are in
// range.
DateTime Instant::Reading() const {
  return DateTime(_utc + _offset);
}

DateTime Instant::UtcReading() const {
  return DateTime(_utc, DateTimeKind::Utc);
}

DateTime Instant::LocalReading() const {
  return DateTime(Clamped(_utc + DeviceZone::OffsetAt(*this)), DateTimeKind::Local);
}

Instant Instant::ToOffset(chrono::minutes offset) const {
  // The constructor takes the offset off again, so the moment is unchanged: 16:00 UTC at 8h reads
  // 00:00 the next day, and 00:00 less 8h is 16:00.
  return Instant(UtcReading() + CheckedOffset(offset), offset);
}

Instant Instant::ToLocal() const {
  const auto offset = DeviceZone::OffsetAt(*this);
  // Keeps its present offset when the local reading would leave the calendar.
  return InRange(_utc + offset) ? ToOffset(offset) : *this;
}

std::string Instant::ToIso8601() const {
  return Reading().ToIso8601() + OffsetText(_offset);
}

std::string Instant::ToString() const {
  return Reading().ToString() + " " + OffsetText(_offset);
}

Instant Instant::operator+(Ticks time) const {
  // Adding to the reading and not to _utc has both of them checked.
  return Instant(Reading() + time, _offset);
}

Instant Instant::operator-(Ticks time) const {
  return Instant(Reading() - time, _offset);
}

}  // namespace quillmoor
