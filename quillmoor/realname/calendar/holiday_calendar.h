#pragma once

#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "quillmoor/platform/async/stream.h"
#include "quillmoor/platform/base/date_time.h"
#include "quillmoor/platform/net/http_client.h"
#include "quillmoor/realname/cache/cache_records.h"

namespace quillmoor::realname {

class RealNameClient;

struct SyncNetHolidayConfigResult {};
using SyncNetHolidayConfigError = StatusError;
using CalendarSync = services::Result<SyncNetHolidayConfigResult, SyncNetHolidayConfigError>;

// Keeps RealNameConfigManager's days off and working weekends up to date from the calendar that the content server
// publishes, whose last copy stays on the device. Dates are at China's offset. The days of a calendar are listed and
// its copy is read and written on a worker; only the merge of the sorted lists is left to the main thread, which
// `MostDays` keeps within a millisecond or two. Main thread only.
//
// Past what any official calendar needs, days are left out with one warning of each kind: a vacation longer than a
// year, a vacation that would take the calendar's vacations past `MostDays` days in all, the working days past the
// first `MostDays`, and new days that would take a list past `MostDays`.
class NetHolidayConfigurationWrapper {
 public:
  using Calendar = std::optional<VacationAndWorkdayConfig>;
  using Days = std::optional<std::vector<Instant>>;

  static constexpr std::uint16_t LongestVacation = 366;
  // A century of days. Official calendars add some twenty days a year to the lists.
  static constexpr std::size_t MostDays = 36'600;

  static std::string SvrUrl();
  static std::string NetHolidayConfigCachePath();

  // Starts at the call.
  // Downloads, merges and saves; yields once. A calendar that is unchanged is a success that changes nothing, and one
  // that lists nothing replaces the copy, though no day merged before leaves the lists until the process ends.
  static Stream<CalendarSync> GetVacationAndWorkdayConfigAsync(RealNameClient& client);

  // Reads and expands the copy on a worker, and merges it on the main thread, where it completes. A copy that cannot be
  // used is logged.
  static Task<> MergeCachedCalendar();
  static void UpdateNetHolidayConfigCache(const Calendar& calendar);

  // The vacations' weekdays that are not legal holidays, and the working days that fall on a weekend, without repeats.
  // The vacations that are left out are counted in a warning.
  static Days ConvertToTiaoXiuDays(const Calendar& calendar);
  static Days ConvertToWorkDays(const Calendar& calendar);

  // Adds what is new and sorts. No day is ever taken out.
  static void UpdateWorkDaysAndTiaoXiuDays(const Days& workDays, const Days& tiaoXiuDays);
};

// The calendar's HTTP exchange. Any thread may call it.
class IdcheckClientExtension {
 public:
  // `digest` is the MD5 of the copy at hand, if there is one. Fails with an ApiException, also for status 304. The
  // calendar is absent when the body is null.
  static Task<std::optional<VacationAndWorkdayConfig>> GetVacationAndWorkdayConfigAsync(
      std::shared_ptr<net::HttpClient> httpClient, std::string baseUrl, std::string digest, std::stop_token stop = {});
};

}  // namespace quillmoor::realname
