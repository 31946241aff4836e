/*
 * Decides whether a player in Vietnam may play, from an age and from the seconds played on the
 * current day. Periods of play are kept as records in a local item, keyed by their start; updates
 * lengthen them, and uploads send the seconds that the service has not yet confirmed. A confirmed
 * upload raises the record's reported count and a running sum, so that the day's total can join
 * the service's figure to the local rest without counting a second twice. The service's figure
 * belongs to the day on which it was asked for, so that day is fixed before the request leaves.
 */
#include "quillmoor/realname/policies/vietnam_anti_addiction_policy.h"

#include <algorithm>
#include <limits>

#include "quillmoor/platform/base/log.h"
#include "quillmoor/platform/base/regex.h"
#include "quillmoor/platform/base/text.h"
#include "quillmoor/platform/engine/device.h"
#include "quillmoor/realname/anti_addiction_client.h"
#include "quillmoor/realname/common/vietnamese_texts.h"
#include "quillmoor/realname/real_name_client.h"
#include "quillmoor/realname/time/real_name_utils.h"
#include "quillmoor/services/core/sdk_context.h"

namespace quillmoor::realname {
namespace {

using Record = AntiAddictionPlaytimeRecord;

constexpr char kCountry[] = "VN";
constexpr std::int64_t kDaySeconds = 24 * 60 * 60;
constexpr std::int64_t kKeptSeconds = 7 * kDaySeconds;
constexpr std::int64_t kNoticeSeconds = 150 * 60;
constexpr std::int64_t kLimitSeconds = 180 * 60;
// Whatever total the service names, adding to it must not wrap round to below the limit.
constexpr std::int64_t kLargestTotal = std::numeric_limits<std::int32_t>::max();
constexpr std::size_t kMaxOsLength = 30;

constexpr KnownError kUnder18{status::kUnder18InVietnam,
                              "Can not play, Vietnam age limit",
                              {"realname/only_18_can_play", "游戏仅限18岁以上玩家，无法完成注册"}};
constexpr KnownError kLimitReached{status::kDailyLimitReached,
                                   "Can not play, Vietnam PlayTime limit 180 minutes",
                                   {"realname/vn_play_time_limit_180_minutes",
                                    "Bạn đã đạt giới hạn 180 phút một ngày chơi game, không thể tiếp tục trò chơi."}};
constexpr Phrase kNoticeText{
    "realname/vn_play_time_limit_150_minutes",
    "Bạn đã đạt 150 phút chơi game trong ngày, chỉ còn có thể chơi thêm 30 phút sẽ không thể tiếp tục trò chơi."};

constexpr FailureTexts kGameTimeTexts{{"realname/unknown_error_get_game_time", "获取当日累计游戏时间失败，未知错误"}};
constexpr FailureTexts kLoginInfoTexts{
    .General = {"realname/unknown_error_upload_login_info", "上报登录信息失败，未知错误"},
    .Certificate = "证书校验失败，请检查系统时是否设置正确"};

// The text is formatted first and handed on as an argument, so braces inside a logged value are
// not taken for placeholders.
template <class... Values>
void Note(fmt::format_string<const Values&...> format, const Values&... values) {
  LogInfo("[MT] AntiAddictionPolicy_Vietnam {}", fmt::format(format, values...));
}

// The window is 48 hours, from the start of the day before up to but not including the next
// midnight. A record that began earlier counts for nothing, even if it lasts into the day.
bool BeganOnOrJustBefore(std::int64_t day, const Record& record) {
  return record.StartUnix >= day - kDaySeconds && record.StartUnix < day + kDaySeconds;
}

// How many of the record's first `seconds` belong to that day.
std::int64_t SecondsOn(std::int64_t day, const Record& record, std::int64_t seconds) {
  if (!BeganOnOrJustBefore(day, record)) return 0;
  // Reported seconds are taken to be the earliest of a record. For a start at 23:00 and 7200
  // seconds, 3600 fall after midnight; for its first 5400 seconds it is 1800, and for its first
  // 1800 it is 0.
  return record.StartUnix >= day ? seconds : std::max<std::int64_t>(0, seconds - (day - record.StartUnix));
}

// The pointer goes into the vector, so it must not be used after records are added or erased.
Record* RecordAt(std::vector<Record>& records, std::int64_t start) {
  const auto found = std::ranges::find(records, start, &Record::StartUnix);
  return found == records.end() ? nullptr : &*found;
}

std::optional<Record> TakeRecord(std::vector<Record>& records, std::int64_t start) {
  const auto found = std::ranges::find(records, start, &Record::StartUnix);
  const bool isFound = found != records.end();
  Note("RemoveTargetStartTimeGameTimeCache start:{}, found:{}", start, isFound);
  if (!isFound) return std::nullopt;
  // Copied before the erase, which invalidates the iterator.
  const auto record = *found;
  records.erase(found);
  return record;
}

// The start identifies the record, and the length is computed anew from `end` rather than added
// to. Repeated calls for one period therefore do not count it twice, and its reported seconds
// stay. The reference is good until the vector changes.
Record& Extend(std::vector<Record>& records, std::int64_t start, std::int64_t end) {
  auto* present = RecordAt(records, start);
  auto& record = present ? *present : records.emplace_back(Record{.StartUnix = start});
  record.EndUnix = end;
  record.Playtime = end - start;
  return record;
}

}  // namespace

Stream<CheckCanPlay> AntiAddictionPolicy_Vietnam::CanPlay(RealNameClient& client, AntiAddictionClient& antiAddiction) {
  // The verdict is reached here, at the call; the stream merely carries the finished result.
  return Stream<CheckCanPlay>::Just(Judge(client, antiAddiction));
}

Stream<CheckCanPlay> AntiAddictionPolicy_Vietnam::CanPlayCallFromLogin(RealNameClient& client,
                                                                       AntiAddictionClient& antiAddiction) {
  _hasNoticedVn150 = false;
  return CanPlay(client, antiAddiction);
}

Stream<CheckCanPlay> AntiAddictionPolicy_Vietnam::CanPlayNoStrict(RealNameClient& client,
                                                                  AntiAddictionClient& antiAddiction) {
  return CanPlay(client, antiAddiction);
}

Stream<GameTime> AntiAddictionPolicy_Vietnam::GetGameTimeObservable(RealNameClient& client) {
  // A total that is asked for just before midnight is that day's, whenever it arrives.
  LoginDay();
  return CallService(client.Client.GetGameTimeAsync({kCountry}), std::nullopt, kGameTimeTexts,
                     [](const GetGameTimeResponse& reply) { return GameTime::Ok({reply.Seconds}); });
}

// The day's total is the service's figure, plus what was confirmed since, plus the unreported
// seconds of the records. With 500 from the service and a record begun an hour before midnight,
// 7200 long and 5400 reported, that is 500 + 3600 - 1800 = 2300.
std::int64_t AntiAddictionPolicy_Vietnam::GetCaculatedDayGameTime(const std::string& uid, std::int64_t serverSeconds) {
  const auto today = Today();
  // Zero is treated like a missing answer. The records then count in full, reported seconds
  // included, because no service figure contains them.
  const bool serviceKnowsToday = LoginDay() == today && serverSeconds > 0;
  auto total = serviceKnowsToday ? std::min(serverSeconds, kLargestTotal) + _reportedSinceLogin : 0;
  const auto item = GetCacheAntiAddictionCacheDataByUid(uid);
  if (!item) {
    Note("GetCaculatedDayGameTime Not Find CacheData");
    return total;
  }
  for (const auto& record : item->PlaytimeRecords) {
    total += SecondsOn(today, record, record.Playtime);
    // These seconds are already in the service's figure or in `_reportedSinceLogin`.
    if (serviceKnowsToday) total -= SecondsOn(today, record, record.HasReportedTimes);
  }
  return total;
}

void AntiAddictionPolicy_Vietnam::UpdateGameTimeCache(const std::string& uid, std::int64_t start, std::int64_t now,
                                                      bool /*isEnd*/) {
  auto item = ItemToUpdate(uid);
  Extend(item.PlaytimeRecords, start, now);
  SetCacheAntiAddictionDataByUid(uid, std::move(item));
}

void AntiAddictionPolicy_Vietnam::RemoveTargetStartTimeGameTimeCache(const std::string& uid, std::int64_t targetStart) {
  auto item = GetCacheAntiAddictionCacheDataByUid(uid);
  if (!item) return;
  TakeRecord(item->PlaytimeRecords, targetStart);
  SetCacheAntiAddictionDataByUid(uid, std::move(*item));
}

// Gives a period a new start without losing what was reported of it, so those seconds are not sent
// again.
void AntiAddictionPolicy_Vietnam::MoveGameTimeCache(const std::string& uid, std::int64_t oldStart,
                                                    std::int64_t newStart) {
  auto item = ItemToUpdate(uid);
  const auto removed = TakeRecord(item.PlaytimeRecords, oldStart);
  // The new record has zero length until the next update with `newStart` sets its end. Meanwhile
  // its reported count is not below its length, so `Unreported` passes over it.
  Extend(item.PlaytimeRecords, newStart, newStart).HasReportedTimes = removed ? removed->HasReportedTimes : 0;
  SetCacheAntiAddictionDataByUid(uid, std::move(item));

  // A reply that is still to come must find the record at its new start.
  for (const auto& underWay : _reportsUnderWay) {
    // The lock fails for a report whose request has ended. Changing the shared report here is
    // enough, as `MarkReported` later looks the record up by this start.
    const auto report = underWay.lock();
    auto* reported = report && report->Uid == uid ? RecordAt(report->Records, oldStart) : nullptr;
    if (reported) reported->StartUnix = newStart;
  }
}

void AntiAddictionPolicy_Vietnam::SetCacheAntiAddictionDataByUid(const std::string& /*uid*/,
                                                                 AntiAddictionCacheDataItem item) const {
  // Runs at each save, with one reading of the clock for all records. A start exactly seven days
  // ago is kept, and one second earlier is dropped.
  std::erase_if(item.PlaytimeRecords, [now = Now().ToUnixSeconds()](const Record& record) {
    if (record.StartUnix <= now) return record.StartUnix < now - kKeptSeconds;
    LogError("[MT] AntiAddictionPolicy_Vietnam Find Record StartTime:{0} is later than nowVn:{1}", record.StartUnix,
             now);
    return true;
  });
  SaveItem(item);
}

void AntiAddictionPolicy_Vietnam::UploadGameTime(RealNameClient& client) {
  Note("UploadGameTime Start, nowVn:{}", Now().ToString());
  const auto player = client.GetCurrentRealNameInfo();
  if (!player || !player->Uid) return;
  // Shared, because the request holds it until the reply while `MoveGameTimeCache` may alter it
  // through the weak pointer.
  const auto report = std::make_shared<Report>(Unreported(*player->Uid));
  std::int64_t seconds = 0;
  for (const auto& record : report->Records) {
    Note("UploadGameTime start:{}, unreported:{}", record.StartUnix, record.Playtime - record.HasReportedTimes);
    seconds += record.Playtime - record.HasReportedTimes;
  }
  // With nothing to send no request is made, so neither a success nor a failure is logged.
  if (seconds <= 0) return;

  // Drops the pointers of finished requests, which would otherwise pile up over a long session.
  std::erase_if(_reportsUnderWay, [](const auto& earlier) { return earlier.expired(); });
  _reportsUnderWay.push_back(report);
  // The pair builds a pointer to this class that shares ownership with the one from the base, so
  // the policy lives until the reply. The object must therefore already be owned by a `shared_ptr`
  // when there is something to report.
  Conclude({shared_from_this(), this}, report, client.Client.GameTimeReportAsync({seconds, kCountry})).Forget();
}

void AntiAddictionPolicy_Vietnam::UploadLoginInfo(RealNameClient& client) {
  const auto device = Device::Facts();
  const LoginHistoryVNRequest login{CurrentUserEmail(), services::NativeAdapter::GetUniqueId(), device.Name,
                                    GetCleanOSInfo(device.OperatingSystem)};
  Note("UploadLoginInfo email:{}, deviceId:{}, deviceName:{}, os:{}", login.UserName.value_or(""), *login.DeviceId,
       device.Name, device.OperatingSystem);
  // The outcome is logged and nothing else depends on it. The subscriber captures nothing, so it
  // may run after the policy is gone.
  CallService(WithoutReply(client.Client.LoginHistoryVNAsync(login)), kServiceTimeout, kLoginInfoTexts,
              [](Unit) { return LoginReport::Ok({}); })
      .Subscribe([](const LoginReport& report) {
        report.IsOk() ? Note("UploadLoginInfo Success") : Note("UploadLoginInfo Fail {}", report.Error.ToString());
      })
      .Detach();
}

void AntiAddictionPolicy_Vietnam::HeartBeat(RealNameClient&, const std::string&, const std::string&) {
  Note("HeartBeat Default");
}

Stream<CheckCanPurchase> AntiAddictionPolicy_Vietnam::CanPurchase(double, RealNameClient&) {
  return Stream<CheckCanPurchase>::Just(CheckCanPurchase::Ok({}));
}

Stream<PurchaseReport> AntiAddictionPolicy_Vietnam::UploadPurchasedAmountObservable(RealNameClient&, std::int64_t) {
  Note("UploadPurchasedAmountObservable just a log");
  return Stream<PurchaseReport>::Just(PurchaseReport::Ok({}));
}

void AntiAddictionPolicy_Vietnam::AddFakeCharge(double, RealNameClient&) {
  Note("AddFakeCharge just a log");
}

// "Android OS 13 / API-33 (TQ3A/1)" becomes "Android OS 13 / API-33". The match is lazy and ends
// at the first slash that is followed by an API number; text without one is merely cut to length.
std::string AntiAddictionPolicy_Vietnam::GetCleanOSInfo(std::optional<std::string_view> operatingSystem) {
  static const Regex upToApiLevel(R"(^.*?\/\s*API-\d+)");
  try {
    // Throws when there is no text, which leads to the fallback below.
    const auto text = operatingSystem.value();
    const auto match = upToApiLevel.Find(text);
    return std::string(Utf16Prefix(match ? text.substr(0, match->End) : text, kMaxOsLength));
  } catch (const std::exception& error) {
    Note("GetCleanOSInfo Fail {}", Describe(error));
    return "Unknown OS Version";
  }
}

// The order matters: without a verified player there is no birth date, and the play time is asked
// for only once the age has passed.
CheckCanPlay AntiAddictionPolicy_Vietnam::Judge(const RealNameClient& client, AntiAddictionClient& antiAddiction) {
  const auto player = client.GetCurrentRealNameInfo();
  if (!player) return PlayNotVerified(true);
  // A birth date in the future gives age 0 and is refused here too.
  if (!IsAdult(GetAge(player->BirthDateUnixTime))) {
    CanPlayError refusal{InVietnamese(kUnder18)};
    refusal.NeedAntiAddictionPoller = false;
    return CheckCanPlay::Err(std::move(refusal));
  }
  const auto played = antiAddiction.GetCaculatedDayGameTime();
  if (played >= kLimitSeconds) return CheckCanPlay::Err({InVietnamese(kLimitReached)});
  // The limit was tested first, so a total that jumps from below 9000 to 10800 seconds gets the
  // refusal and no notice.
  if (played < kNoticeSeconds || _hasNoticedVn150) return CheckCanPlay::Ok({.NeedAntiAddictionPoller = true});
  _hasNoticedVn150 = true;
  // This is a success despite the raw message: the player goes on playing and the pop-up is just a
  // warning.
  return CheckCanPlay::Ok({.NeedShowAntiAddictionPopUp = true,
                           .NeedAntiAddictionPoller = true,
                           .RawMessage = "Can not play, Vietnam PlayTime limit 150 minutes",
                           .LocalizationMessage = InVietnamese(kNoticeText)});
}

std::int64_t AntiAddictionPolicy_Vietnam::Today() const {
  // Takes the calendar date in Vietnam and reads it back as midnight there: 1741316400, 10:00 on 7
  // March 2025, gives 1741280400.
  return Instant(Now().Reading().Date(), kVietnamOffset).ToUnixSeconds();
}

// The first call fixes the day for the life of the object. When midnight passes, `Today()` moves
// on and the service's figure no longer applies.
std::int64_t AntiAddictionPolicy_Vietnam::LoginDay() {
  if (!_loginDay) _loginDay = Today();
  return *_loginDay;
}

AntiAddictionCacheDataItem AntiAddictionPolicy_Vietnam::ItemToUpdate(const std::string& uid) const {
  auto item = GetCacheAntiAddictionCacheDataByUid(uid);
  if (!item) {
    Note("UpdateGameTimeCache Not Find CacheData, Create New CacheData");
    return NewItem(uid);
  }
  // An item written by an older version takes on the current version and tag before it is saved
  // again.
  item->Version = std::to_string(kCacheVersion);
  item->Tag = Tag();
  item->Uid = uid;
  return *item;
}

AntiAddictionPolicy_Vietnam::Report AntiAddictionPolicy_Vietnam::Unreported(const std::string& uid) const {
  auto item = GetCacheAntiAddictionCacheDataByUid(uid);
  if (!item) {
    Note("UploadGameTime No Record Need Upload");
    return {.Uid = uid};
  }
  // Yesterday's records stay in, so play across midnight and reports that failed late in the day
  // are still sent. Each record left has at least one second to report.
  std::erase_if(item->PlaytimeRecords, [today = Today()](const Record& record) {
    return !BeganOnOrJustBefore(today, record) || record.HasReportedTimes >= record.Playtime;
  });
  return {uid, std::move(item->PlaytimeRecords)};
}

// Static, with its arguments by value: the coroutine's frame then owns the policy and the report
// across the wait, where a member function would hold a bare `this`.
Task<> AntiAddictionPolicy_Vietnam::Conclude(std::shared_ptr<AntiAddictionPolicy_Vietnam> self,
                                             std::shared_ptr<Report> report, Task<> call) {
  try {
    // The policy's state and the cached item may be touched only on the main thread, so the reply
    // is brought there first.
    co_await OnMainThread(std::move(call));
  } catch (const std::exception& failure) {
    const auto* refusal = dynamic_cast<const services::ApiException*>(&failure);
    LogError("[MT] AntiAddictionPolicy_Vietnam UploadGameTime Fail {},statusCode:{}", failure.what(),
             refusal ? refusal->StatusCode() : status::kUnknownFailure);
    // Nothing is marked, so the same seconds are found unreported by the next upload.
    co_return;
  }
  Note("UploadGameTime Success");
  self->MarkReported(*report);
}

void AntiAddictionPolicy_Vietnam::MarkReported(const Report& report) {
  // Read again: the records may have grown, come or gone while the request was under way.
  auto item = GetCacheAntiAddictionCacheDataByUid(report.Uid);
  for (const auto& sent : report.Records) {
    auto* stored = item ? RecordAt(item->PlaytimeRecords, sent.StartUnix) : nullptr;
    // If the record was removed meanwhile, the count from the time of sending stands in, since the
    // service has received the seconds all the same.
    const auto known = stored ? stored->HasReportedTimes : sent.HasReportedTimes;
    // Another reply has already confirmed this much; going on would count seconds twice or lower
    // the stored count.
    if (known >= sent.Playtime) continue;
    // Only the part on the login's day is added. A record begun 100 seconds before midnight, 300
    // long with 50 reported, sends 250 but adds 200 - 0 = 200.
    _reportedSinceLogin += SecondsOn(LoginDay(), sent, sent.Playtime) - SecondsOn(LoginDay(), sent, known);
    // Set to the length that was sent, not the present one, as the record may have grown since.
    if (stored) stored->HasReportedTimes = sent.Playtime;
  }
  if (item) SetCacheAntiAddictionDataByUid(report.Uid, std::move(*item));
}

}  // namespace quillmoor::realname
