/*
 * Checks the play-time rules from login to logout, with a server and clocks that the tests move by
 * hand. PlayTimeTest starts with a verified minor; its cases set the server's time and the rules,
 * log in, and read the status code, the notice and whether the poller runs. Those about the
 * calendar hold or replace the server's reply and look at the day lists and the stored copy.
 * PollerTest swaps in RecordingPolicy, which writes down what the poller asks for and when.
 */
#include "quillmoor/realname/anti_addiction_client.h"

#include <numeric>

#include <fmt/ranges.h>

#include "quillmoor/accounts/sdk/state/account_state_manager.h"
#include "quillmoor/kit/device/native_util.h"
#include "quillmoor/kit/storage/file_util.h"
#include "quillmoor/platform/base/encoding.h"
#include "quillmoor/platform/crypto/digest.h"
#include "quillmoor/realname/anti_addiction_poller.h"
#include "quillmoor/realname/calendar/holiday_calendar.h"
#include "quillmoor/realname/common/real_name_config_manager.h"
#include "quillmoor/realname/time/real_name_utils.h"
#include "quillmoor/realname/time/server_time_poller.h"
#include "quillmoor/realname/unlimited_policies.h"
#include "testing/platform/file_fault.h"
#include "testing/realname/real_name_fixture.h"

namespace quillmoor::realname {
namespace {

using namespace std::chrono_literals;
using host::StudioReply;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using Calendar = NetHolidayConfigurationWrapper;

constexpr auto kHeartBeat = "/Idcheck/SessionHeartBeat";
constexpr auto kCalendar = "/game/RealNameVacation/VacationAndWorkdayConfig.data";

// Fixes the offset to China's, so the seconds do not depend on the device's zone: InChina(2025, 3,
// 7, 20) is 1741348800.
std::int64_t InChina(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
  return Instant(DateTime(year, month, day, hour, minute, second), kChinaOffset).ToUnixSeconds();
}

std::vector<std::string> DatesOf(const std::vector<Instant>& days) {
  std::vector<std::string> dates;
  for (const auto day : days) dates.push_back(day.Reading().Format("MM-dd"));
  return dates;
}

bool IsPolling() {
  return AntiAddictionPoller::Instance().IsPolling();
}

class PlayTimeTest : public test::RealNameFixture {
 protected:
  PlayTimeTest() {
    Start();
    // On 7 March 2025, eight in the evening in China is four in the morning here, so a rule that
    // read the device's zone would give other results.
    DeviceZone::Set("America/Los_Angeles");
    VerifyAs(kMinorBirthday);
  }

  // 0 when the player is let in.
  int LogInAt(std::int64_t time) {
    SetServerTime(time);
    return CheckAntiAddiction().Error.StatusCode;
  }

  CheckCanPlay CanPlayNoStrict() { return Await(AntiAddiction->CanPlayNoStrict(*RealName).ToTask()); }
};

TEST_F(PlayTimeTest, AMinorPlaysFromEightToNineOnWeekendsAndDaysOff) {
  // The first four times are Friday 7 March 2025 at 19:59:59, 20:00:00, 20:59:59 and 21:00:00 in
  // China, so the hour includes its first second but not 21:00:00. Adjusted days turn two results
  // round: 1759840200 is Tuesday 7 October 2025 at 20:30, open only when they count, and
  // 1760185800 is Saturday 11 October at 20:30, open only when they do not.
  const struct {
    std::int64_t Time;
    int Code, CodeWithoutAdjustedDays;
  } cases[] = {
      {1741348799, 505, 505},
      {1741348800, 0, 0},
      {1741352399, 0, 0},
      {1741352400, 505, 505},
      {InChina(2025, 3, 6, 20, 30), 505, 505},   // Thursday
      {InChina(2025, 3, 9, 20, 30), 0, 0},       // Sunday
      {InChina(2025, 3, 10, 20, 30), 505, 505},  // Monday
      {InChina(2028, 10, 3, 20, 30), 0, 0},      // a holiday on a Tuesday
      {InChina(2028, 10, 3, 19, 30), 505, 505},
      {InChina(2031, 1, 1, 20, 30), 505, 505},  // beyond the built-in holidays
      {1759840200, 0, 505},                     // a Tuesday off
      {1760185800, 505, 0},                     // a working Saturday
  };
  for (const auto& each : cases) {
    AntiAddictionRules().UseTiaoxiu = true;
    EXPECT_EQ(LogInAt(each.Time), each.Code) << each.Time;
    AntiAddictionRules().UseTiaoxiu = false;
    EXPECT_EQ(LogInAt(each.Time), each.CodeWithoutAdjustedDays) << each.Time;
  }
  // Two dozen logins later the list has 76 days, so a login that added its holidays again would
  // fail here.
  EXPECT_EQ(RealNameConfigManager::Instance().Holidays.size(), 76u);
}

TEST_F(PlayTimeTest, AgeGoesByTheDateInChina) {
  AntiAddictionRules().IsEnableCADPA = true;
  AntiAddictionRules().IsStrict = false;
  // Birthday 1173196800 is 7 March 2007 in China and 1173283200 the day after. At 19:59:59 on 7
  // March 2025 the first player is 18 and free, while the second is 17 and refused until midnight.
  // A leap-day birthday counts from 1 March in 2026. Players under 12 are tried at kFridayAt20,
  // when older minors may play, so their 1011 does not come from the hour. A birth in the future
  // or at INT64_MIN is treated like theirs.
  const struct {
    std::int64_t Birthday, Time;
    int Code;
  } cases[] = {
      {1173196800, 1741348799, 0},
      {1173283200, 1741348799, 505},
      {1173283200, InChina(2025, 3, 7, 23, 59, 59), 505},
      {1173283200, InChina(2025, 3, 8), 0},
      {InChina(2008, 2, 29), InChina(2026, 2, 28, 12), 505},
      {InChina(2008, 2, 29), InChina(2026, 3, 1), 0},
      {InChina(1955, 6, 1), 1741348799, 0},
      {0, 1741348799, 0},
      {InChina(2013, 3, 7), 1741348799, 505},
      {InChina(2013, 3, 8), kFridayAt20, 1011},
      {InChina(2025, 12, 1), kFridayAt20, 1011},
      {InChina(2070, 1, 1), kFridayAt20, 1011},
      {INT64_MIN, kFridayAt20, 1011},
  };
  for (const auto& each : cases) {
    RealName->SetRunTimeRealNameInfo({.Uid = Uid(), .BirthDateUnixTime = each.Birthday});
    EXPECT_EQ(LogInAt(each.Time), each.Code) << each.Birthday << " at " << each.Time;
    EXPECT_FALSE(IsPolling());
  }
  EXPECT_THAT(NoticeText(), HasSubstr("实名认证为12周岁以下的用户登录游玩。12周岁及以上"));
}

TEST_F(PlayTimeTest, OnlyAStrictRefusalBlocksAndGoesOnChecking) {
  AntiAddictionRules().IsStrict = false;
  EXPECT_EQ(LogInAt(1741348799), 505);
  EXPECT_EQ(CanPlayNoStrict().Error.StatusCode, 505);
  EXPECT_THAT(NoticeButtons(), ElementsAre("confirmButton"));
  EXPECT_FALSE(IsPolling());
  // CanPlay gives a refusal whose JustNotice stays false, although the two calls above led to a
  // notice with only a confirm button.
  EXPECT_FALSE(Await(AntiAddiction->CanPlay(*RealName, *AntiAddiction).ToTask()).Error.JustNotice);

  AntiAddictionRules().IsStrict = true;
  EXPECT_EQ(LogInAt(1741348799), 505);
  EXPECT_THAT(NoticeButtons(), ElementsAre("quitButton", "changeAccountButton"));
  EXPECT_THAT(NoticeText(), HasSubstr("20时至21时"));
  EXPECT_TRUE(IsPolling());
}

TEST_F(PlayTimeTest, ThePollerBeatsAndEndsTheHourUntilLogout) {
  EXPECT_EQ(CheckAntiAddiction().Data.RawMessage, "AntiAddiction Check Success");
  RunUntil([&] { return Server.Count(kHeartBeat) == 1; });
  const auto beat = Server.LastRequest(kHeartBeat);
  EXPECT_EQ(beat.Body, fmt::format(R"({{"sessionid":"{}","deviceid":"{}"}})", Uid(), kit::NativeUtil::GetUniqueId()));
  EXPECT_FALSE(beat.Headers.Has("Accept"));

  // Changing the device's date buys nothing.
  TestClock.SetUtcNow(Clock::UtcNow() - 1h);
  RunFor(3599s, 1s);
  EXPECT_EQ(NoticeText(), "");
  Step(1s);
  EXPECT_THAT(NoticeButtons(), ElementsAre("quitButton", "changeAccountButton"));
  // One beat at the start and one every 300 seconds, the last at 3600: 3600 / 300 + 1 = 13.
  EXPECT_EQ(Log.Count("Performing HeartBeat"), 13);

  LogOut();
  Log.Clear();
  RunFor(600s, 10s);
  EXPECT_FALSE(Log.Contains("Performing"));
}

TEST_F(PlayTimeTest, ALogoutDuringTheCheckStartsNothing) {
  // With the calendar held back, the check is still waiting when the player logs out. It wakes to
  // another user id and no newer check, which gives 1016.
  auto hold = Server.Hold(kCalendar);
  const auto check = AntiAddiction->CheckStatus(ServerNow()).ToTask();
  LogOut();
  hold.Release();
  EXPECT_EQ(Await(check).Error.StatusCode, 1016);
  EXPECT_FALSE(IsPolling());
  EXPECT_EQ(NoticeText(), "");
}

TEST_F(PlayTimeTest, APlayerWhoLogsInWithoutALogoutInheritsNoAge) {
  LogInAt(kFridayAt20);
  const auto samePlayer = RealName->CheckStatus(ServerNow());
  EXPECT_TRUE(RealName->IsVerified() && IsPolling());

  // A new id with no logout in between must still stop the poller and leave purchases unverified,
  // even before this stream is awaited.
  ++State().User.Id;
  const auto nextPlayer = RealName->CheckStatus(ServerNow());
  EXPECT_FALSE(IsPolling());
  EXPECT_EQ(Await(AntiAddiction->CanPurchase(100).ToTask()).Error.StatusCode, 1016);
}

TEST_F(PlayTimeTest, AnOvertakenCheckGivesTheNewerAnswer) {
  auto hold = Server.Hold(kCalendar);
  const auto first = AntiAddiction->CheckStatus(ServerNow()).ToTask();
  // Switched off while the first check waits, so the second passes without the calendar and the
  // first hands on that pass.
  AntiAddictionRules().IsEnabled = false;
  EXPECT_TRUE(CheckAntiAddiction().IsOk());
  hold.Release();
  EXPECT_EQ(Await(first).Data.RawMessage, "AntiAddiction Is Not Open,Default Pass AntiAddiction Detect");
  EXPECT_FALSE(IsPolling());
}

TEST_F(PlayTimeTest, WithoutAPolicyOrARecordNobodyIsVerified) {
  EXPECT_EQ(CanPlayNoStrict().Error.StatusCode, 1016);
  EXPECT_EQ(Await(AntiAddiction->CanPlay(*RealName, *AntiAddiction).ToTask()).Error.StatusCode, 1016);

  RealName->ClearRunTimeRealNameInfo();
  EXPECT_EQ(CheckAntiAddiction().Error.LocalizationMessage, "未登录或实名认证未完成，请先登录或完成实名认证后继续游戏");
  // The refusal asks for the poller, yet the poller must stay off: ActOn returns at kNotVerified
  // before it reads that flag.
  const auto refusal = CanPlayNoStrict().Error;
  EXPECT_EQ(std::tuple(refusal.StatusCode, refusal.NeedAntiAddictionPoller, refusal.JustNotice),
            std::tuple(1016, true, false));
  EXPECT_FALSE(IsPolling());
  EXPECT_EQ(NoticeText(), "");
}

TEST_F(PlayTimeTest, AChannelOrSwitchingOffImposesNothing) {
  SetServerTime(1741348799);
  AntiAddictionRules().RelationConfig.front().antiAddictionCheckPolicy =
      kit::AntiAddictionCheckPolicy::ThirdPartyChannel;
  for (const bool enabled : {true, false}) {
    AntiAddictionRules().IsEnabled = enabled;
    EXPECT_EQ(CheckAntiAddiction().Data.LocalizationMessage, "防沉迷检查通过");
    EXPECT_TRUE(CanPlayNoStrict().IsOk());
    EXPECT_TRUE(Await(AntiAddiction->CanPurchase(1e6).ToTask()).IsOk());
    EXPECT_FALSE(IsPolling());
    // Asks for polling before the round with the rules switched off, whose check must pause it
    // again.
    AntiAddictionPoller::Instance().StartPolling(nullptr, nullptr);
  }
}

TEST_F(PlayTimeTest, TheCalendarIsDownloadedOnceAndKeptAcrossARestart) {
  // The second round comes after a restart and sends the digest of the stored copy. The lists
  // still hold two days each, so merging the same calendar again adds nothing.
  for (const std::string digest : {"", "A529E87B358D4978841A405FFB129C09"}) {
    EXPECT_EQ(LogInAt(1759840200), 0);
    EXPECT_EQ(Server.LastRequest(kCalendar).Method, "GET");
    EXPECT_EQ(Server.LastRequest(kCalendar).Header("If-None-Match"), digest);
    EXPECT_THAT(DatesOf(RealNameConfigManager::Instance().TiaoXiuDays), ElementsAre("10-07", "10-08"));
    EXPECT_THAT(DatesOf(RealNameConfigManager::Instance().WorkDays), ElementsAre("09-28", "10-11"));
    EXPECT_TRUE(Await(Calendar::GetVacationAndWorkdayConfigAsync(*RealName).ToTask()).IsOk());
    RestartAndLogIn();
    VerifyAs(kMinorBirthday);
  }
}

// The service has withdrawn the National Day's days off and working weekends.
TEST_F(PlayTimeTest, ACalendarThatListsNothingReplacesTheCopySoThatNoStartMergesTheWithdrawnDays) {
  constexpr std::int64_t kSecondDayOffAt2030 = 1759840200;
  constexpr std::string_view kNothing = R"({"VacationDays":[],"WorkingDays":[]})";
  EXPECT_EQ(LogInAt(kSecondDayOffAt2030), 0);
  // An object without lists and one with empty lists both leave the same text in the store.
  for (const std::string_view listsNothing : {std::string_view("{}"), kNothing}) {
    Content.HolidayCalendar.Set(std::string(listsNothing));
    EXPECT_TRUE(Await(Calendar::GetVacationAndWorkdayConfigAsync(*RealName).ToTask()).IsOk());
    EXPECT_EQ(kit::FileUtil::ReadFile(Calendar::NetHolidayConfigCachePath()), kNothing);
  }
  RestartAndLogIn();
  VerifyAs(kMinorBirthday);

  // The Tuesday is an ordinary weekday again, so the restart has not brought the old lists back.
  EXPECT_EQ(LogInAt(kSecondDayOffAt2030), 505);
  EXPECT_THAT(RealNameConfigManager::Instance().TiaoXiuDays, IsEmpty());
  EXPECT_THAT(RealNameConfigManager::Instance().WorkDays, IsEmpty());
  // Which the studio answers with a 304.
  EXPECT_EQ(Server.LastRequest(kCalendar).Header("If-None-Match"), ToUpperHex(crypto::Md5(std::string(kNothing))));
}

TEST_F(PlayTimeTest, ABadCalendarChangesNothing) {
  // Puts a good calendar in place first, which each reply below must leave as it is, in memory and
  // on disk.
  LogInAt(kFridayAt20);
  // The text null gives code 0 and changes nothing, while one null list spoils the whole reply,
  // its valid 1741363200 included. The 64 MiB reply is small while gzipped, so the limit must hold
  // for the unpacked size. A vacation that starts far past the year 9999 also costs its reply the
  // good working day beside it.
  const std::pair<StudioReply, int> cases[] = {
      {StudioReply::Text(""), 100},
      {StudioReply::Text("null"), 0},
      {StudioReply::Text(R"({"VacationDays":null,"WorkingDays":null})"), 35},
      {StudioReply::Text(R"({"VacationDays":null,"WorkingDays":[1741363200]})"), 35},
      {StudioReply::Text("<html>"), 35},
      {StudioReply::Text("{}").WithHeader("Content-Encoding", "gzip"), 502},
      {StudioReply::Text(std::string(64 * 1024 * 1024, ' ')).Gzipped(), 502},
      {StudioReply::Text(std::string(5 * 1024 * 1024, ' ')), 502},
      {StudioReply::Text(R"({"VacationDays":[{"Item1":9000000000000,"Item2":1}],"WorkingDays":[1741363200]})"), 502},
      {StudioReply::Text("", 503), 503},
  };
  for (const auto& [reply, code] : cases) {
    Server.ReplyWith(kCalendar, reply);
    EXPECT_EQ(Await(Calendar::GetVacationAndWorkdayConfigAsync(*RealName).ToTask()).Error.StatusCode, code)
        << reply.Body;
    EXPECT_EQ(RealNameConfigManager::Instance().WorkDays.size(), 2u);
    EXPECT_EQ(kit::FileUtil::ReadFile(Calendar::NetHolidayConfigCachePath()), Content.HolidayCalendar.Get());
  }
}

// 2050 starts on a Saturday, so that a year from then holds 260 weekdays; the vacations and working days that start
// then differ by seconds, so that no two are the same date.
TEST_F(PlayTimeTest, DaysPastWhatACalendarNeedsAreLeftOutWithOneWarningOfEachKind) {
  LogInAt(kFridayAt20);
  // These 200 and the one of 367 days below make the 201 that are too long; 366 days, a whole leap
  // year, still pass.
  std::vector<std::string> vacations(200, R"({"Item1":0,"Item2":65535})");
  vacations.push_back(R"({"Item1":1759248000,"Item2":8})");
  vacations.push_back(fmt::format(R"({{"Item1":{},"Item2":367}})", InChina(2039, 1, 1)));
  vacations.push_back(fmt::format(R"({{"Item1":{},"Item2":366}})", InChina(2040, 1, 1)));
  // Each has 366 days. With the 8 + 366 before them, 98 come to 36,242 and a 99th would make
  // 36,608, so two are left out.
  for (int second = 0; second < 100; ++second) {
    vacations.push_back(fmt::format(R"({{"Item1":{},"Item2":366}})", InChina(2050, 1, 1) + second));
  }
  // One over the limit. That one is dropped, then two more make way for the working days already
  // known, so 36,598 new ones stay and the last has index MostDays - 3.
  std::vector<std::int64_t> workingDays(Calendar::MostDays + 1);
  std::iota(workingDays.begin(), workingDays.end(), InChina(2050, 1, 1));
  Server.ReplyWith(kCalendar, StudioReply::Text(fmt::format(R"({{"VacationDays":[{}],"WorkingDays":[{}]}})",
                                                            fmt::join(vacations, ","), fmt::join(workingDays, ","))));
  EXPECT_TRUE(Await(Calendar::GetVacationAndWorkdayConfigAsync(*RealName).ToTask()).IsOk());

  // The National Day's two days off, the 261 weekdays of 2040, and those of the 98 vacations from 2050 that come to
  // no more than 36,600 days with the 374 before them.
  const auto& daysOff = RealNameConfigManager::Instance().TiaoXiuDays;
  ASSERT_EQ(daysOff.size(), 263u + 98 * 260);
  EXPECT_THAT(DatesOf({daysOff.begin(), daysOff.begin() + 3}), ElementsAre("10-07", "10-08", "01-02"));
  EXPECT_EQ(daysOff[262].Reading().Format("yyyy-MM-dd"), "2040-12-31");
  // The two working weekends at hand stay, and the latest new ones make way for them.
  const auto& workDays = RealNameConfigManager::Instance().WorkDays;
  ASSERT_EQ(workDays.size(), Calendar::MostDays);
  EXPECT_THAT(DatesOf({workDays.begin(), workDays.begin() + 3}), ElementsAre("09-28", "10-11", "01-01"));
  EXPECT_EQ(workDays.back().ToUnixSeconds(), workingDays[Calendar::MostDays - 3]);
  for (const auto* warning :
       {"lists vacations longer than 366 days, left out: 201", "lists vacations past 36600 days in all, left out: 2",
        "lists more than 36600 working days, left out: 1",
        "would take the working weekends past 36600 days, left out: 2"}) {
    EXPECT_EQ(Log.Count(warning, LogLevel::Warning), 1) << warning;
  }
}

TEST_F(PlayTimeTest, ASlowCalendarHoldsTheLoginForThreeSecondsAndStillArrives) {
  // The calendar cannot be written to disk, so the list awaited at the end must be filled without
  // a stored copy.
  const auto fullDisk = test::FailFileStep(FileStep::Write, ".data");
  auto hold = Server.Hold(kCalendar);
  SetServerTime(1741348799);
  const auto check = AntiAddiction->CheckStatus(ServerNow()).ToTask();
  Step(2999ms);
  EXPECT_FALSE(check.IsDone());

  // The check began a second before the hour. The server's clock moves into the hour while it
  // waits, and it passes, so the time of the decision counts and not that of the call.
  SetServerTime(kFridayAt20 + 2);
  Step(1ms);
  EXPECT_TRUE(Await(check).IsOk());
  // The login went ahead without the calendar; the download goes on and fills the list once
  // released.
  EXPECT_THAT(RealNameConfigManager::Instance().WorkDays, IsEmpty());
  hold.Release();
  RunUntil([] { return !RealNameConfigManager::Instance().WorkDays.empty(); });
}

// Notes the poller's work, and when it is done.
class RecordingPolicy final : public AntiAddictionPolicy_NoLimit {
 public:
  void UploadGameTime(RealNameClient&) override { Add("report"); }
  void HeartBeat(RealNameClient&, const std::string&, const std::string&) override { Add("beat"); }
  void RemoveTargetStartTimeGameTimeCache(const std::string&, std::int64_t start) override {
    // Subtracts the 1000 that PollerTest sets as server time, so the log counts from 0 and a start
    // moved back before it turns negative.
    Add(fmt::format("remove {}", start - 1000));
  }
  void UpdateGameTimeCache(const std::string&, std::int64_t start, std::int64_t now, bool) override {
    Add(fmt::format("record {}..{}", start - 1000, now - 1000));
  }

  std::vector<std::string> Calls;

 private:
  void Add(std::string_view call) { Calls.push_back(fmt::format("{}s {}", ToSeconds(Clock::Now() - _start), call)); }

  Duration _start = Clock::Now();
};

class PollerTest : public PlayTimeTest {
 protected:
  PollerTest() {
    Step(1370ms);
    SetServerTime(1000);
    Policy = std::make_shared<RecordingPolicy>();
    // The policy goes in first, since the record is written through it. That write is logged too,
    // and clearing Calls at the end takes it out.
    AntiAddiction->SetAntiAddictionPolicy(Policy);
    AntiAddiction->StartNewPlayTimeRecord(1000);
    AntiAddictionPoller::Instance().StartPolling(RealName, AntiAddiction);
    Policy->Calls.clear();
  }

  std::shared_ptr<RecordingPolicy> Policy;
};

TEST_F(PollerTest, EachKindOfWorkKeepsItsSchedule) {
  Step(0s);
  RunFor(360s, 1s);
  // Records come every 180 seconds, reports and beats every 300, and all three at the start.
  EXPECT_THAT(Policy->Calls, ElementsAre("0s report", "0s record 0..0", "0s beat", "180s record 0..180", "300s report",
                                         "300s beat", "360s record 0..360"));
  EXPECT_EQ(Log.Count("Performing Play Check"), 12);
}

TEST_F(PollerTest, TheRecordMovesWhenTheServerDisagreesByMoreThanTwoMinutes) {
  TestClock.Advance(200s);
  // After 200 seconds, a server time of 80 puts the start at -120 and 320 puts it at 120. Both are
  // exactly two minutes off, which still counts as agreement.
  for (const int agreeing : {0, 80, 320}) SetServerTime(1000 + agreeing);
  EXPECT_THAT(Policy->Calls, IsEmpty());

  SetServerTime(1000 + 321);
  TestClock.Advance(500ms);
  SetServerTime(1000 + 120);
  // 321 - 200 = 121 is one second too far, so the record leaves 0, opens empty at 121 and grows to
  // 321. Then 120 - 200 = -80 moves it back in the same steps; the half second does not show in
  // the start.
  EXPECT_THAT(Policy->Calls, ElementsAre("200s remove 0", "200s record 121..121", "200s record 121..321",
                                         "200.5s remove 121", "200.5s record -80..-80", "200.5s record -80..120"));
}

}  // namespace
}  // namespace quillmoor::realname
