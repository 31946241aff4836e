#include "quillmoor/realname/calendar/holiday_calendar.h"

#include <algorithm>
#include <set>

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
constexpr int kUnreadableBody = 35;

constexpr FailureTexts kSyncTexts{
    .General = {"realname/unknown_error_sync_net_holiday_config", "获取网络假期配置失败，未知错误"},
    .Timeout = "网络超时"};

Instant InChina(std::int64_t unixSeconds) {
  return Instant::FromUnixSeconds(unixSeconds).ToOffset(kChinaOffset);
}

bool IsSaturdayOrSunday(Instant day) {
  const auto weekday = day.Reading().Weekday();
  return weekday == DayOfWeek::Saturday || weekday == DayOfWeek::Sunday;
}

void AddDays(std::vector<Instant>& known, const Wrapper::Days& days) {
  if (!days) return;
  std::set<Instant> all(known.begin(), known.end());
  all.insert(days->begin(), days->end());
  known.assign(all.begin(), all.end());
}

// Throws, and merges nothing, when a date is out of range.
void Merge(const Wrapper::Calendar& calendar) {
  Wrapper::UpdateWorkDaysAndTiaoXiuDays(Wrapper::ConvertToWorkDays(calendar), Wrapper::ConvertToTiaoXiuDays(calendar));
}

CalendarSync Adopt(const Wrapper::Calendar& calendar) {
  if (calendar && !(calendar->VacationDays.empty() && calendar->WorkingDays.empty())) {
    LogInfo("[AntiAddictionPolicy_ChinaMainLand] SyncNetHolidayConfig Success");
    Merge(calendar);
    LogFailureOf([&] { Wrapper::UpdateNetHolidayConfigCache(calendar); });
  }
  return CalendarSync::Ok({});
}

// Absent when the server's calendar is the cached one.
Task<Wrapper::Calendar> DownloadIfChanged(std::shared_ptr<net::HttpClient> httpClient) {
  const auto digest = kit::FileUtil::GetMD5HashFromFile(Wrapper::NetHolidayConfigCachePath());
  try {
    co_return co_await IdcheckClientExtension::GetVacationAndWorkdayConfigAsync(httpClient, Wrapper::SvrUrl(), digest);
  } catch (const ApiException& failure) {
    if (failure.StatusCode() != kNotModified) throw;
    co_return std::nullopt;
  }
}

net::HttpRequest CalendarRequest(std::string_view baseUrl, const std::string& digest) {
  net::HttpRequest request{.Url = fmt::format("{}/RealNameVacation/{}", TrimEnd(baseUrl, '/'), kFileName),
                           .Headers = {{"Accept", "application/json"},
                                       {"Accept-Encoding", "gzip"},
                                       {"Content-Type", "application/json; charset=utf-8"}},
                           .Body = ""};
  if (!digest.empty()) request.Headers.Add("If-None-Match", digest);
  return request;
}

Wrapper::Calendar ReadCalendar(const net::HttpResponseHead& head, const std::string& body) {
  if (body.empty()) throw ApiException("Content is null", kOk, "", head.Headers);
  const auto text = services::detail::ContentIsGzipEncoded(head.Headers) ? Gunzip(body) : body;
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
  return CallService(DownloadIfChanged(client.Client.HttpClient()), kServiceTimeout, kSyncTexts, Adopt);
}

void Wrapper::MergeCachedCalendar() {
  LogFailureOf([] { Merge(RealNameCacheManager::Instance().LoadNetHolidayConfigCache(NetHolidayConfigCachePath())); });
}

void Wrapper::UpdateNetHolidayConfigCache(const Calendar& calendar) {
  RealNameCacheManager::Instance().SaveNetHolidayConfigCache(NetHolidayConfigCachePath(), calendar);
}

Wrapper::Days Wrapper::ConvertToTiaoXiuDays(const Calendar& calendar) {
  if (!calendar) return std::nullopt;
  const auto& holidays = RealNameConfigManager::Instance().Holidays;
  std::set<Instant> taken(holidays.begin(), holidays.end());
  std::vector<Instant> days;
  for (const auto& vacation : calendar->VacationDays) {
    for (int index = 0; index < vacation.days; ++index) {
      const auto day = InChina(vacation.dateTime) + std::chrono::days(index);
      if (!IsSaturdayOrSunday(day) && taken.insert(day).second) days.push_back(day);
    }
  }
  return days;
}

Wrapper::Days Wrapper::ConvertToWorkDays(const Calendar& calendar) {
  if (!calendar) return std::nullopt;
  std::set<Instant> taken;
  std::vector<Instant> days;
  for (const auto unixSeconds : calendar->WorkingDays) {
    const auto day = InChina(unixSeconds);
    if (IsSaturdayOrSunday(day) && taken.insert(day).second) days.push_back(day);
  }
  return days;
}

void Wrapper::UpdateWorkDaysAndTiaoXiuDays(const Days& workDays, const Days& tiaoXiuDays) {
  auto& config = RealNameConfigManager::Instance();
  AddDays(config.WorkDays, workDays);
  AddDays(config.TiaoXiuDays, tiaoXiuDays);
}

Task<Wrapper::Calendar> IdcheckClientExtension::GetVacationAndWorkdayConfigAsync(
    std::shared_ptr<net::HttpClient> httpClient, std::string baseUrl, std::string digest, std::stop_token stop) {
  const bool wasOffline = !Device::IsOnline();
  std::optional<net::StreamedResponse> response;
  try {
    response.emplace(co_await httpClient->Open(CalendarRequest(baseUrl, digest), std::move(stop)));
  } catch (...) {
    services::detail::ThrowSendFailure(std::current_exception(), wasOffline);
  }
  if (response->Status != kOk) {
    throw ApiException("Response Status Code was not expected.", response->Status, "", response->Headers);
  }
  const auto body = co_await services::ReadBody(std::move(response->Body), httpClient->Timeout());
  co_return ReadCalendar(*response, body);
}

}  // namespace quillmoor::realname
