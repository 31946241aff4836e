/*
 * Decides whether a mainland player may play now. JudgeByAge settles what needs no clock:
 * unverified players, those below the age rating, and adults. Judge adds the day and the hour for
 * the remaining minors, reading the holidays and workdays held by RealNameConfigManager. The three
 * public checks differ in when they judge, how strict they are, and whether they refresh that
 * calendar first. Heartbeats go to the service, while the play-time and login uploads only write a
 * log line.
 */
#include <algorithm>
#include <thread>

#include <fmt/std.h>

#include "quillmoor/platform/base/log.h"
#include "quillmoor/platform/base/text.h"
#include "quillmoor/realname/common/real_name_config_manager.h"
#include "quillmoor/realname/policies/china_anti_addiction_policy.h"
#include "quillmoor/realname/real_name_client.h"
#include "quillmoor/realname/time/real_name_utils.h"

// The operations of AntiAddictionPolicy_ChinaMainLand on play time: whether a minor may play now, and the calendar.

namespace quillmoor::realname {
namespace {

using services::ApiException;

constexpr int kPlayHour = 20;
constexpr Duration kCalendarWait = std::chrono::seconds(3);

constexpr KnownError kOutsidePlayHours{
    status::kOutsidePlayHours,
    "Can not play in allowed time",
    {"antiaddiction/can_not_play_in_allowed_time",
     "亲爱的玩家，您当前登录账号的实名信息为未成年人，根据国家新闻出版署《关于防止未成年人沉迷网络游戏工作的通知》与"
     "《关于进一步严格管理 切实防止未成年人沉迷网络游戏的通知》要求，目前已对您进行登录限制。"
     "未成年人只能在周五、周六、周日和法定节假日的20时至21时进行游戏，其他时间不可进行游戏。"}};

StatusError BelowAgeRating(unsigned floor) {
  // The age is put into both places of the built-in text. With a floor of 16, players under 16 are
  // turned away, and the text explains the hours to minors of 16 and over.
  const auto text = Substitute(
      "本游戏暂不支持实名认证为{0}周岁以下的用户登录游玩。{1}周岁及以上的未成年人用户，"
      "只能在周五、周六、周日和法定节假日的20时至21时进行游戏，其他时间不可进行游戏。",
      floor, floor);
  return {status::kBelowAgeRating, "Can not play under CADPA age limit",
          Localized("antiaddiction/can_not_play_under_cadpa_age_limit", text)};
}

// The calendar's lists are sorted and at China's offset, and may be long, so they are searched.
bool ListsToday(const std::vector<Instant>& sortedDays, Instant chinaNow) {
  const auto today = chinaNow.Reading().Date();
  // Finds the first entry that is not before today's midnight in China, which is today's if there
  // is one. With 1 and 3 October listed, a search on the 2nd stops at the 3rd, whose date differs,
  // so the answer is false. An unsorted list would give wrong answers.
  const auto first = std::ranges::lower_bound(sortedDays, Instant(today, kChinaOffset));
  return first != sortedDays.end() && first->Reading().Date() == today;
}

// The configured holidays come first and override everything else. With UseTiaoXiu on, a Wednesday
// in TiaoXiuDays is a play day and a Sunday in WorkDays is not; a day in both lists is a play day.
// With it off, neither list is looked at.
bool IsPlayDay(Instant chinaNow) {
  const auto today = chinaNow.Reading().Date();
  const auto& config = RealNameConfigManager::Instance();
  // Goes through the whole list, so these days need not be sorted.
  if (std::ranges::any_of(config.Holidays, [today](Instant day) { return day.Reading().Date() == today; })) return true;
  const bool isWeekend = RealNameUtils::IsWeekendInChina(chinaNow);
  if (!config.UseTiaoXiu()) return isWeekend;
  return ListsToday(config.TiaoXiuDays, chinaNow) || (isWeekend && !ListsToday(config.WorkDays, chinaNow));
}

bool IsStrict() {
  return RealNameConfigManager::Instance().IsStrictAntiAddictionEnabled();
}

// Tests the certificate and the reply's message before the codes, as ErrorOfReply does. The result
// is only logged, so the built-in texts are used without localization.
std::string HeartBeatMessageOf(const ApiException& failure) {
  if (IsCertificateFailure(failure)) return std::string(kCertificateFailureMessage);
  if (const auto message = MessageInReplyText(failure)) return *message;
  if (failure.StatusCode() == ApiException::kSendFailed) return std::string(kNetworkExceptionText.BuiltIn);
  if (failure.StatusCode() == ApiException::kOffline) return std::string(kNetworkUnreachableText.BuiltIn);
  return failure.what();
}

// The caller does not wait for the heartbeat, so its outcome shows only in the log.
Task<> LogHeartBeat(Task<> call) {
  try {
    co_await std::move(call);
    LogInfo("[AntiAddictionPolicy_ChinaMainLand] HeartBeat Success");
  } catch (const ApiException& failure) {
    LogError("[AntiAddictionPolicy_ChinaMainLand] HeartBeat Fail {0},statusCode:{1}", HeartBeatMessageOf(failure),
             failure.StatusCode());
  }
}

// The cached copy comes first, so that a check after the download sees both.
Task<CalendarSync> DownloadAfter(Task<> cachedMerge, std::shared_ptr<RealNameClient> client) {
  co_await Settled(cachedMerge);
  // The merge runs on a worker, so the coroutine returns to the main thread before it uses the
  // client.
  co_await MainThread();
  co_return co_await NetHolidayConfigurationWrapper::GetVacationAndWorkdayConfigAsync(*client).ToTask();
}

}  // namespace

Stream<CheckCanPlay> AntiAddictionPolicy_ChinaMainLand::CanPlay(RealNameClient& client, AntiAddictionClient&) {
  // Always strict, whatever the configuration says, and judged with the calendar as it stands now.
  return Stream<CheckCanPlay>::Just(Judge(client, true));
}

Stream<CheckCanPlay> AntiAddictionPolicy_ChinaMainLand::CanPlayCallFromLogin(RealNameClient& client,
                                                                             AntiAddictionClient&) {
  // Read once, so that both judgements below use the same value even if the configuration changes
  // during the wait.
  const bool strict = IsStrict();
  // Players whose answer does not depend on the day are not held up by the download.
  if (const auto answer = JudgeByAge(client, strict)) return Stream<CheckCanPlay>::Just(*answer);
  // A timeout or a failure becomes an ordinary value that the last step ignores, so the player is
  // then judged by the calendar already at hand.
  return SyncNetHolidayConfig(client)
      .SubscribeOnMainThread()
      .Timeout(kCalendarWait)
      .Catch([](const std::exception_ptr&) { return Stream<CalendarSync>::Just(CalendarSync::Err({})); })
      .Map([self = Self(), client = client.shared_from_this(), strict](const CalendarSync&) {
        // Judges the age again, too: if the identity record was cleared during the wait, the
        // player now counts as not verified.
        return self->Judge(*client, strict);
      });
}

Stream<CheckCanPlay> AntiAddictionPolicy_ChinaMainLand::CanPlayNoStrict(RealNameClient& client, AntiAddictionClient&) {
  // Both the clock and the strict setting are read at subscription, so a stream kept for later
  // gives an answer for that moment.
  return Stream<CheckCanPlay>::Defer([self = Self(), client = client.shared_from_this()] {
    return Stream<CheckCanPlay>::Just(self->Judge(*client, IsStrict()));
  });
}

void AntiAddictionPolicy_ChinaMainLand::HeartBeat(RealNameClient& client, const std::string& uid,
                                                  const std::string& deviceId) {
  LogInfo("[AntiAddictionPolicy_ChinaMainLand] HeartBeat, uid:{}, deviceId:{}", uid, deviceId);
  LogHeartBeat(client.Client.SessionHeartBeatAsync({uid, deviceId})).Forget();
}

void AntiAddictionPolicy_ChinaMainLand::UploadGameTime(RealNameClient&) {
  LogInfo("[AntiAddictionPolicy_ChinaMainLand] UploadGameTime,Just a log");
}

void AntiAddictionPolicy_ChinaMainLand::UploadLoginInfo(RealNameClient&) {
  LogInfo("[MT] AntiAddictionPolicy_ChinaMainLand UploadLoginInfo,Just a log");
}

Stream<GameTime> AntiAddictionPolicy_ChinaMainLand::GetGameTimeObservable(RealNameClient&) {
  // Answers at once with an empty GameTime and asks no service.
  return Stream<GameTime>::Just(GameTime::Ok({}));
}

Stream<CalendarSync> AntiAddictionPolicy_ChinaMainLand::SyncNetHolidayConfig(RealNameClient& client) {
  LogInfo("[AntiAddictionPolicy_ChinaMainLand] SyncNetHolidayConfig Start, thread:{}", std::this_thread::get_id());
  // The capture is evaluated right here, so the merge starts once, and every subscriber's download
  // waits for that same merge.
  const auto download = [cached = NetHolidayConfigurationWrapper::MergeCachedCalendar(),
                         client = client.shared_from_this()] {
    return Stream<CalendarSync>::FromTask(DownloadAfter(cached, client));
  };
  // Subscribers see a failed download as an Err value, not as a failed stream.
  return Stream<CalendarSync>::Defer(download).Catch(
      [](const std::exception_ptr&) { return Stream<CalendarSync>::Just(CalendarSync::Err({})); });
}

std::shared_ptr<AntiAddictionPolicy_ChinaMainLand> AntiAddictionPolicy_ChinaMainLand::Self() {
  // Shares ownership with the base class's pointer but points to this class. The policy must
  // already be owned by a shared_ptr. Closures that run later hold the result, which keeps the
  // policy alive until they are done.
  return {shared_from_this(), this};
}

// The order matters: without an identity record there is no age to judge, and the age rating is
// tested before adulthood. With a floor of 16, a player of 15 is refused here, and one of 17 gets
// no answer yet and goes on to the day and hour.
std::optional<CheckCanPlay> AntiAddictionPolicy_ChinaMainLand::JudgeByAge(const RealNameClient& client,
                                                                          bool strict) const {
  const auto player = client.GetCurrentRealNameInfo();
  if (!player) return PlayNotVerified(strict);
  const auto age = GetAge(player->BirthDateUnixTime);
  const auto& config = RealNameConfigManager::Instance();
  if (const auto floor = config.GetAgeOfCadpa(); config.IsCadpaLimit() && age < floor) {
    return CheckCanPlay::Err(CanPlayError::Refusal(BelowAgeRating(floor), strict));
  }
  return IsAdult(age) ? std::optional(CheckCanPlay::Ok({})) : std::nullopt;
}

CheckCanPlay AntiAddictionPolicy_ChinaMainLand::Judge(const RealNameClient& client, bool strict) const {
  if (const auto answer = JudgeByAge(client, strict)) return *answer;
  // Read once, so that the day and the hour belong to the same moment even at midnight.
  const auto now = Now();
  // Only the hour is compared, so 20:59:59 passes and 21:00:00 does not. This answer asks for the
  // poller because the permission runs out while the minor plays; an adult's answer does not ask
  // for it.
  if (IsPlayDay(now) && now.Reading().Hour() == kPlayHour) return CheckCanPlay::Ok({.NeedAntiAddictionPoller = true});
  return CheckCanPlay::Err(CanPlayError::Refusal(kOutsidePlayHours.Make(), strict));
}

}  // namespace quillmoor::realname
