/*
 * Turns the server's vacations and worked days into two sorted lists of days and adds them to
 * those of RealNameConfigManager. A sync hashes the saved copy, asks the server whether it has
 * another, expands the answer on a worker, saves it and only then merges it. MergeCachedCalendar
 * takes the same path from the saved copy, without the network. Both go through Expand, which
 * filters, and Merge, which forms the union. The manager's lists are touched on the main thread
 * only, so the workers are given a copy of the legal holidays.
 */
#include "quillmoor/realname/calendar/holiday_calendar.h"

#include <algorithm>
#include <iterator>
#include <set>
#include <span>

#include "quillmoor/kit/settings.h"
#include "quillmoor/kit/storage/file_util.h"
#include "quillmoor/platform/base/gzip.h"
#include "quillmoor/platform/base/log.h"
#include "quillmoor/platform/base/text.h"
#include "quillmoor/platform/engine/device.h"
#include "quillmoor/realname/cache/real_name_cache_manager.h"
#include "quillmoor/realname/common/real_name_config_manager.h"
#include "quillmoor/realname/idcheck/service_call.h"
#include "quillmoor/realname/real_name_client.h"
#include "quillmoor/realname/time/real_name_utils.h"
#include "quillmoor/services/api/reply_body.h"

namespace quillmoor::realname {
namespace {

using services::ApiException;
using Wrapper = NetHolidayConfigurationWrapper;

constexpr std::string_view kFileName = "VacationAndWorkdayConfig.data";

constexpr int kOk = 200;
constexpr int kNotModified = 304;
// Takes the place of the HTTP status when a reply with status 200 cannot be parsed.
constexpr int kUnreadableBody = 35;

constexpr FailureTexts kSyncTexts{
    .General = {"realname/unknown_error_sync_net_holiday_config", "获取网络假期配置失败，未知错误"},
    .Timeout = "网络超时"};

// The offset decides the weekday and the date. For example, 1727712000 is Monday 16:00 in UTC, but
// midnight on Tuesday, 1 October 2024 in China.
Instant InChina(std::int64_t unixSeconds) {
  return Instant::FromUnixSeconds(unixSeconds).ToOffset(kChinaOffset);
}

bool IsSaturdayOrSunday(Instant day) {
  const auto weekday = day.Reading().Weekday();
  return weekday == DayOfWeek::Saturday || weekday == DayOfWeek::Sunday;
}

// The days of one calendar, ascending and without repeats, ready to be merged.
struct ExpandedCalendar {
  std::vector<Instant> WorkDays;
  std::vector<Instant> TiaoXiuDays;
};

// `what` is a verb phrase that completes the logged sentence. A count of zero logs nothing, so
// callers need not check.
void WarnOfLeftOut(std::size_t count, std::string_view what) {
  if (count == 0) return;
  LogWarning("[AntiAddictionPolicy_ChinaMainLand] The holiday calendar {}, left out: {}", what, count);
}

// In file order. Throws when a date is out of range.
std::vector<Instant> VacationWeekdays(const VacationAndWorkdayConfig& calendar, std::set<Instant> taken) {
  // `taken` starts as the legal holidays, so a failed insert drops both holidays and repeats. A
  // vacation of 7 days from Tuesday, 1 October 2024 gives only the 4th and the 7th: the 1st to 3rd
  // are legal holidays, the 5th and 6th a weekend.
  std::vector<Instant> days;
  std::size_t tooLong = 0;
  std::size_t pastTheTotal = 0;
  std::size_t walked = 0;
  for (const auto& vacation : calendar.VacationDays) {
    // Both limits are checked before the loop over the days, so an oversized entry costs no work.
    // Exactly 366 days still pass.
    if (vacation.days > Wrapper::LongestVacation) {
      ++tooLong;
    } else if (walked + vacation.days > Wrapper::MostDays) {
      // A vacation is left out whole, and later ones may still fit: with 36,500 days walked, one
      // of 200 days is skipped and a following one of 100 is taken.
      ++pastTheTotal;
    } else {
      // Counts calendar days, including the weekends and holidays that are dropped below, as it
      // bounds the work and not the result.
      walked += vacation.days;
      for (int index = 0; index < vacation.days; ++index) {
        const auto day = InChina(vacation.dateTime) + std::chrono::days(index);
        if (!IsSaturdayOrSunday(day) && taken.insert(day).second) days.push_back(day);
      }
    }
  }
  WarnOfLeftOut(tooLong, fmt::format("lists vacations longer than {} days", Wrapper::LongestVacation));
  WarnOfLeftOut(pastTheTotal, fmt::format("lists vacations past {} days in all", Wrapper::MostDays));
  return days;
}

std::vector<Instant> WeekendWorkDays(const VacationAndWorkdayConfig& calendar) {
  const auto& listed = calendar.WorkingDays;
  // The cut is made on the list as sent, before weekdays and repeats are dropped, so those use up
  // the allowance too.
  const auto read = std::min(listed.size(), Wrapper::MostDays);
  WarnOfLeftOut(listed.size() - read, fmt::format("lists more than {} working days", Wrapper::MostDays));
  std::set<Instant> taken;
  std::vector<Instant> days;
  for (const auto unixSeconds : std::span(listed).first(read)) {
    const auto day = InChina(unixSeconds);
    if (IsSaturdayOrSunday(day) && taken.insert(day).second) days.push_back(day);
  }
  return days;
}

std::vector<Instant> Sorted(std::vector<Instant> days) {
  std::ranges::sort(days);
  // Removes only neighbours that are equal, so the sort has to come first.
  days.erase(std::ranges::unique(days).begin(), days.end());
  return days;
}

// May take a while, so it runs on a worker. Throws when a date is out of range.
ExpandedCalendar Expand(const VacationAndWorkdayConfig& calendar, const std::vector<Instant>& holidays) {
  return {Sorted(WeekendWorkDays(calendar)), Sorted(VacationWeekdays(calendar, {holidays.begin(), holidays.end()}))};
}

// On a worker too, as writing a long calendar takes a while. Two downloads may end together.
void SaveOnWorker(const std::string& path, const VacationAndWorkdayConfig& calendar) {
  // Shared by all calls and held for the whole write, so that two saves do not mix their output in
  // one file.
  static Mutex oneAtATime;
  const Lock lock(oneAtATime);
  LogFailureOf([&] { RealNameCacheManager::Instance().SaveNetHolidayConfigCache(path, calendar); });
}

// Linear in the lengths, so that a long list costs the main thread little. The earliest new days fill what room is
// left.
void AddSortedDays(std::vector<Instant>& known, const std::vector<Instant>& sortedDays, std::string_view name) {
  if (sortedDays.empty()) return;
  // The set difference and the merge below both need sorted input, and the list is a public member
  // that other code can append to.
  if (!std::ranges::is_sorted(known)) known = Sorted(std::move(known));
  std::vector<Instant> fresh;
  std::ranges::set_difference(sortedDays, known, std::back_inserter(fresh));
  // The inner minimum keeps the unsigned subtraction from wrapping when the list is already past
  // the limit; room is then 0. With 36,590 known days and 25 new ones, room is 10, the 10 earliest
  // are added and 15 are reported.
  const auto room = Wrapper::MostDays - std::min(known.size(), Wrapper::MostDays);
  WarnOfLeftOut(fresh.size() - std::min(fresh.size(), room),
                fmt::format("would take {} past {} days", name, Wrapper::MostDays));
  fresh.resize(std::min(fresh.size(), room));
  // A merge may not write over its own input, hence a separate list that then replaces the old
  // one. Known days are all kept, even past the limit.
  std::vector<Instant> all;
  all.reserve(known.size() + fresh.size());
  std::ranges::merge(known, fresh, std::back_inserter(all));
  known = std::move(all);
}

void Merge(const std::vector<Instant>& workDays, const std::vector<Instant>& tiaoXiuDays) {
  auto& config = RealNameConfigManager::Instance();
  AddSortedDays(config.WorkDays, workDays, "the working weekends");
  AddSortedDays(config.TiaoXiuDays, tiaoXiuDays, "the days off");
}

void Merge(const ExpandedCalendar& calendar) {
  Merge(calendar.WorkDays, calendar.TiaoXiuDays);
}

// An absent calendar means that there is nothing to merge, which still counts as a successful
// sync.
CalendarSync Adopt(const std::optional<ExpandedCalendar>& calendar) {
  if (calendar) {
    LogInfo("[AntiAddictionPolicy_ChinaMainLand] SyncNetHolidayConfig Success");
    Merge(*calendar);
  }
  return CalendarSync::Ok({});
}

// Absent when the server's calendar is the cached one. A calendar that can be used is saved before it is merged, also
// one that lists nothing: the next start must not merge the days it withdrew, and its digest must match.
Task<std::optional<ExpandedCalendar>> DownloadIfChanged(std::shared_ptr<net::HttpClient> httpClient,
                                                        std::vector<Instant> holidays) {
  // The path asks the Java side, which only the main thread may call; the digest reads the whole copy.
  const auto path = Wrapper::NetHolidayConfigCachePath();
  co_await WorkerThread();
  // Sent as the request's If-None-Match, so the server can answer 304 instead of sending the same
  // calendar again.
  const auto digest = kit::FileUtil::GetMD5HashFromFile(path);
  Wrapper::Calendar calendar;
  try {
    calendar = co_await IdcheckClientExtension::GetVacationAndWorkdayConfigAsync(httpClient, Wrapper::SvrUrl(), digest);
  } catch (const ApiException& failure) {
    // The exchange throws for every status but 200, so "not modified" arrives here as an
    // exception. It leaves the calendar absent; other failures go on to the caller.
    if (failure.StatusCode() != kNotModified) throw;
  }
  if (!calendar) co_return std::nullopt;
  // The download may resume on another thread, so the worker is asked for again before the long
  // expansion.
  co_await WorkerThread();
  // Expanding comes before saving because it throws on a date out of range; such a calendar then
  // never replaces the copy on the device.
  auto expanded = Expand(*calendar, holidays);
  SaveOnWorker(path, *calendar);
  co_return expanded;
}

net::HttpRequest CalendarRequest(std::string_view baseUrl, const std::string& digest) {
  net::HttpRequest request{.Url = fmt::format("{}/RealNameVacation/{}", TrimEnd(baseUrl, '/'), kFileName),
                           .Headers = {{"Accept", "application/json"},
                                       {"Accept-Encoding", "gzip"},
                                       {"Content-Type", "application/json; charset=utf-8"}},
                           .Body = "",
                           .MostBodyBytes = kit::Settings::Current()->MostReplyBytes};
  // Without a digest the request is unconditional and asks for the whole calendar.
  if (!digest.empty()) request.Headers.Add("If-None-Match", digest);
  return request;
}

Wrapper::Calendar ReadCalendar(const net::HttpResponseHead& head, const std::string& body) {
  if (body.empty()) throw ApiException("Content is null", kOk, "", head.Headers);
  // The limit on the request covers the bytes received; a small gzip body can unpack to far more,
  // so the unpacked size is limited as well.
  const auto text = services::detail::ContentIsGzipEncoded(head.Headers)
                        ? Gunzip(body, kit::Settings::Current()->MostReplyBytes)
                        : body;
  try {
    return json::ReadFirst<VacationAndWorkdayConfig>(text);
  } catch (const Error&) {
    throw ApiException("Could not deserialize the response body stream as Quillmoor.RealName.VacationAndWorkdayConfig.",
                       kUnreadableBody, std::nullopt, std::nullopt, std::current_exception());
  }
}

}  // namespace

std::string Wrapper::SvrUrl() {
  return kit::Settings::Current()->ContentServerHost + "/game";
}

std::string Wrapper::NetHolidayConfigCachePath() {
  return RealNameCacheManager::PathOf("AntiAddiction", kFileName);
}

Stream<CalendarSync> Wrapper::GetVacationAndWorkdayConfigAsync(RealNameClient& client) {
  // The holidays go in by value, as the coroutine reads them on a worker while the list itself
  // belongs to the main thread.
  auto download = DownloadIfChanged(client.Client.HttpClient(), RealNameConfigManager::Instance().Holidays);
  return CallService(std::move(download), kServiceTimeout, kSyncTexts, Adopt);
}

Task<> Wrapper::MergeCachedCalendar() {
  // The path asks the Java side, which only the main thread may call.
  const auto path = NetHolidayConfigCachePath();
  const auto holidays = RealNameConfigManager::Instance().Holidays;
  co_await WorkerThread();
  // Stays absent when there is no copy or when reading or expanding it fails, and then nothing is
  // merged.
  std::optional<ExpandedCalendar> expanded;
  LogFailureOf([&] {
    if (auto cached = RealNameCacheManager::Instance().LoadNetHolidayConfigCache(path)) {
      expanded = Expand(*cached, holidays);
    }
  });
  co_await MainThread();
  if (expanded) Merge(*expanded);
}

void Wrapper::UpdateNetHolidayConfigCache(const Calendar& calendar) {
  RealNameCacheManager::Instance().SaveNetHolidayConfigCache(NetHolidayConfigCachePath(), calendar);
}

// An absent calendar gives an absent list, while one without usable days gives an empty list. The
// days keep the file's order; UpdateWorkDaysAndTiaoXiuDays sorts them.
Wrapper::Days Wrapper::ConvertToTiaoXiuDays(const Calendar& calendar) {
  if (!calendar) return std::nullopt;
  const auto& holidays = RealNameConfigManager::Instance().Holidays;
  return VacationWeekdays(*calendar, {holidays.begin(), holidays.end()});
}

Wrapper::Days Wrapper::ConvertToWorkDays(const Calendar& calendar) {
  return calendar ? Days(WeekendWorkDays(*calendar)) : std::nullopt;
}

void Wrapper::UpdateWorkDaysAndTiaoXiuDays(const Days& workDays, const Days& tiaoXiuDays) {
  // An absent list becomes an empty one, which AddSortedDays ignores.
  Merge(workDays ? Sorted(*workDays) : std::vector<Instant>(),
        tiaoXiuDays ? Sorted(*tiaoXiuDays) : std::vector<Instant>());
}

Task<Wrapper::Calendar> IdcheckClientExtension::GetVacationAndWorkdayConfigAsync(
    std::shared_ptr<net::HttpClient> httpClient, std::string baseUrl, std::string digest, std::stop_token stop) {
  // Read before sending, since the connection may have changed by the time a failure is reported.
  const bool wasOffline = !Device::IsOnline();
  std::optional<net::StreamedResponse> response;
  try {
    response.emplace(co_await httpClient->Open(CalendarRequest(baseUrl, digest), std::move(stop)));
  } catch (...) {
    // Has to throw: the code below uses the response, which is empty after a failed send.
    services::detail::ThrowSendFailure(std::current_exception(), wasOffline);
  }
  if (response->Status != kOk) {
    throw ApiException("Response Status Code was not expected.", response->Status, "", response->Headers);
  }
  const auto body = co_await services::ReadBody(std::move(response->Body), httpClient->Timeout());
  co_return ReadCalendar(*response, body);
}

}  // namespace quillmoor::realname
