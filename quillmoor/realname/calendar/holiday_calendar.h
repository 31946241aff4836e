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
// publishes, whose last copy stays on the device. Dates are at China's offset. Main thread only.
class NetHolidayConfigurationWrapper {
 public:
  using Calendar = std::optional<VacationAndWorkdayConfig>;
  using Days = std::optional<std::vector<Instant>>;

  static std::string SvrUrl();
  static std::string NetHolidayConfigCachePath();

  // Starts at the call.
  // Downloads, merges and saves; yields once. A calendar that is unchanged or lists nothing is a success that changes
  // nothing.
  static Stream<CalendarSync> GetVacationAndWorkdayConfigAsync(RealNameClient& client);

  // A copy that cannot be used is logged.
  static void MergeCachedCalendar();
  static void UpdateNetHolidayConfigCache(const Calendar& calendar);

  // The vacations' weekdays that are not legal holidays, and the working days that fall on a weekend, without repeats.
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
