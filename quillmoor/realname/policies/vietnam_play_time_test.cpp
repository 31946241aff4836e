/*
 * Checks Vietnam's play time rules against a fake server and a clock that the tests move by hand.
 * Some tests log in and let the poller run, so that saves, reports and notices come as they would
 * in play; others call short-lived policy objects directly, which share what is stored for the
 * user. The helpers learn that a report has started or ended by counting the policy's log lines,
 * so a change to those texts breaks the waiting here.
 */
#include "quillmoor/platform/engine/device.h"
#include "quillmoor/realname/anti_addiction_client.h"
#include "quillmoor/realname/anti_addiction_poller.h"
#include "quillmoor/realname/policies/vietnam_anti_addiction_policy.h"
#include "quillmoor/realname/time/real_name_utils.h"
#include "quillmoor/realname/ui/anti_addiction_view.h"
#include "quillmoor/services/core/sdk_context.h"
#include "testing/realname/real_name_fixture.h"

namespace quillmoor::realname {
namespace {

using namespace std::chrono_literals;
using host::StudioReply;
using testing::ElementsAre;
using testing::FieldsAre;
using testing::HasSubstr;
using Policy = AntiAddictionPolicy_Vietnam;
using Records = std::vector<AntiAddictionPlaytimeRecord>;

constexpr auto kGameTime = "/Idcheck/GetGameTime";
constexpr auto kReport = "/Idcheck/GameTimeReport";
constexpr auto kLoginHistory = "/Idcheck/LoginHistoryVN";

// 7 March 2025 in Vietnam.
constexpr std::int64_t kMidnight = 1741280400;
constexpr std::int64_t kAt10 = 1741316400;
constexpr std::int64_t kHour = 3600;
constexpr std::int64_t kDay = 24 * kHour;

// The fields stand in the order reported, start, end, length, and the `FieldsAre` matchers below
// follow the same order.
AntiAddictionPlaytimeRecord Played(std::int64_t start, std::int64_t seconds, std::int64_t reported = 0) {
  return {reported, start, start + seconds, seconds};
}

class VietnamPlayTimeTest : public test::RealNameFixture {
 protected:
  VietnamPlayTimeTest() {
    Start(Rules::Vietnam, kAt10);
    // At 10:00 in Vietnam it is still the evening of 6 March in Los Angeles, so a date taken from
    // the device's zone would give wrong totals.
    DeviceZone::Set("America/Los_Angeles");
    BornAt(kAdultBirthday);
  }

  void BornAt(std::int64_t birth) { RealName->SetRunTimeRealNameInfo({.Uid = Uid(), .BirthDateUnixTime = birth}); }

  // 0 when the player is let in.
  int LogInHaving(std::int64_t playedSeconds) {
    Server.ReplyWith(kGameTime, StudioReply::Text(fmt::format(R"({{"seconds":{}}})", playedSeconds)));
    return CheckAntiAddiction().Error.StatusCode;
  }

  // The service answers at once, unless a test holds its reply.
  void PlayFor(std::chrono::seconds time) {
    // Goes second by second so that a report's reply is handled before the next second begins;
    // later reports then start from the confirmed count. With a held reply this wait could not
    // end, so such tests turn `WaitsForReplies` off.
    for (; time > 0s; time -= 1s) {
      const auto sent = Log.Count("UploadGameTime start:");
      const auto answered = Answers();
      Step(1s);
      if (Log.Count("UploadGameTime start:") > sent && WaitsForReplies) RunUntil([&] { return Answers() > answered; });
    }
  }

  int Answers() const { return Log.Count("UploadGameTime Success") + Log.Count("UploadGameTime Fail"); }

  // Needs something to report: an empty upload logs no answer, and the wait would not end.
  void Report(Policy& policy) {
    const auto answered = Answers();
    policy.UploadGameTime(*RealName);
    RunUntil([&] { return Answers() > answered; });
  }

  std::vector<std::int64_t> ReportedSeconds() const {
    std::vector<std::int64_t> seconds;
    for (const auto& request : Server.Requests(kReport))
      seconds.push_back(std::stoll(request.Json()["seconds"].Text()));
    return seconds;
  }

  void Store(Records records, std::string version = "5") {
    // Saving goes through the policy, so records that are too old or in the future are already
    // dropped here.
    Policy().SetCacheAntiAddictionDataByUid(Uid(), {.Version = version, .Uid = Uid(), .PlaytimeRecords = records});
  }

  Records Stored() { return Policy().GetCacheAntiAddictionCacheDataByUid(Uid()).value().PlaytimeRecords; }

  bool WaitsForReplies = true;
};

TEST_F(VietnamPlayTimeTest, ReportedSecondsKeepCountingUntilTheLimit) {
  EXPECT_EQ(LogInHaving(10000), 0);
  EXPECT_EQ(Server.LastRequest(kGameTime).Body, R"({"country":"VN"})");
  EXPECT_THAT(NoticeText(), HasSubstr("150 phút"));
  EXPECT_THAT(NoticeButtons(), ElementsAre("confirmButton"));
  AntiAddictionView::DoDestroy();

  Step(0s);
  PlayFor(899s);
  // The last save so far was at 720 seconds, and 10000 + 720 is still below 10800.
  EXPECT_EQ(NoticeText(), "");

  auto hold = Server.Hold(kReport);
  WaitsForReplies = false;
  // In the 900th second the record is saved again, and 10900 passes the limit although the report
  // sent in that second is unanswered.
  PlayFor(1s);
  EXPECT_THAT(NoticeText(), HasSubstr("180 phút"));
  EXPECT_THAT(NoticeButtons(), ElementsAre("quitButton", "changeAccountButton"));

  PlayFor(5s);
  hold.Release();
  RunUntil([&] { return Answers() == 3; });
  // The expected figures fit a save every 180 seconds and a report every 300: at 300 the record
  // holds 180, at 600 it holds 540, and at 900 the report leaves with 720 before the save.
  EXPECT_THAT(ReportedSeconds(), ElementsAre(180, 360, 180));
  EXPECT_EQ(Server.LastRequest(kReport).Body, R"({"seconds":180,"country":"VN"})");
  EXPECT_THAT(Stored(), ElementsAre(FieldsAre(720, kAt10, kAt10 + 900, 900)));
  // 10000 from the login, 720 confirmed since and 180 unreported.
  EXPECT_EQ(AntiAddiction->GetCaculatedDayGameTime(), 10900);
}

TEST_F(VietnamPlayTimeTest, TheNoticeAndTheLimitBeginAtTheirSecond) {
  // 150 minutes are 9000 seconds and 180 minutes are 10800; both bounds belong to the stricter
  // side. The polling goes on even after the limit is reached.
  const struct {
    std::int64_t Played;
    int Code;
    std::string_view Notice;
  } cases[] = {{8999, 0, ""}, {9000, 0, "150 phút"}, {10799, 0, "150 phút"}, {10800, 1014, "180 phút"}};
  for (const auto& each : cases) {
    EXPECT_EQ(LogInHaving(each.Played), each.Code);
    EXPECT_EQ(AntiAddictionView::Live() != nullptr, !each.Notice.empty()) << each.Played;
    EXPECT_THAT(NoticeText(), HasSubstr(each.Notice));
    EXPECT_TRUE(AntiAddictionPoller::Instance().IsPolling());
    AntiAddictionView::DoDestroy();
    Step();
  }

  // The largest possible total plus one played second must still be over the limit, not wrap round
  // to a negative number.
  LogInHaving(INT64_MAX);
  Step(std::chrono::seconds(1));
  AntiAddiction->UpdateGameTimeCache();
  EXPECT_EQ(Await(AntiAddiction->CanPlayNoStrict(*RealName).ToTask()).Error.StatusCode, 1014);

  // The login has used up the notice, so the next check is silent until a check from login allows
  // it again.
  LogInHaving(9000);
  EXPECT_FALSE(Await(AntiAddiction->CanPlayNoStrict(*RealName).ToTask()).Data.NeedShowAntiAddictionPopUp);
  EXPECT_TRUE(Await(AntiAddiction->CanPlayCallFromLogin(*RealName).ToTask()).Data.NeedShowAntiAddictionPopUp);
}

TEST_F(VietnamPlayTimeTest, NobodyUnder18ByTheDateInVietnamPlays) {
  BornAt(Instant(DateTime(2007, 3, 7), kVietnamOffset).ToUnixSeconds());
  // One second before the 18th birthday begins in Vietnam the player is still 17.
  SetServerTime(kMidnight - 1);
  EXPECT_EQ(LogInHaving(0), 1012);
  EXPECT_THAT(NoticeButtons(), ElementsAre("quitButton", "changeAccountButton"));
  EXPECT_FALSE(AntiAddictionPoller::Instance().IsPolling());

  SetServerTime(kMidnight);
  EXPECT_EQ(LogInHaving(0), 0);
  // A birth in the future gives age 0, not a huge unsigned number.
  BornAt(kMidnight + 20 * 365 * kDay);
  EXPECT_EQ(LogInHaving(0), 1012);

  RealName->ClearRunTimeRealNameInfo();
  EXPECT_EQ(Await(AntiAddiction->CanPlay(*RealName, *AntiAddiction).ToTask()).Error.StatusCode, 1016);
}

// With a service total, reported seconds are taken off, but just those after midnight: 1800
// reported of a record begun at 23:00 all lie before it, so 500 + 3600 = 4100. The last record
// runs through the whole day yet began too early to count.
TEST_F(VietnamPlayTimeTest, TheDayCountsEachSecondAfterMidnightOnce) {
  const struct {
    AntiAddictionPlaytimeRecord Record;
    std::int64_t Server, Total;
  } cases[] = {
      {Played(kMidnight, 1200, 1000), 0, 1200},           {Played(kMidnight, 1200, 1000), 500, 700},
      {Played(kMidnight - kHour, 7200), 0, 3600},         {Played(kMidnight - kHour, 7200, 5400), 500, 2300},
      {Played(kMidnight - kHour, 7200, 1800), 500, 4100}, {Played(kMidnight - kHour, 3600), 500, 500},
      {Played(kMidnight - kDay - 1, 2 * kDay), 0, 0},
  };
  for (const auto& each : cases) {
    Store({each.Record});
    EXPECT_EQ(Policy().GetCaculatedDayGameTime(Uid(), each.Server), each.Total);
  }
  // An item of a newer version is treated as absent, leaving the service's 500.
  Store({Played(kMidnight, 1200)}, "6");
  EXPECT_EQ(Policy().GetCaculatedDayGameTime(Uid(), 500), 500);
}

TEST_F(VietnamPlayTimeTest, ANewDayBeginsWithoutYesterdaysTotal) {
  SetServerTime(kMidnight - 400);
  EXPECT_EQ(LogInHaving(10000), 0);
  Step(0s);
  PlayFor(390s);
  // 10000 plus the 360 seconds saved by then, of which 180 are confirmed.
  EXPECT_EQ(AntiAddiction->GetCaculatedDayGameTime(), 10360);
  PlayFor(330s);
  EXPECT_THAT(ReportedSeconds(), ElementsAre(180, 360));
  // Of the 720 seconds saved, 400 lie before midnight. The login's 10000 belongs to yesterday and
  // is gone.
  EXPECT_EQ(AntiAddiction->GetCaculatedDayGameTime(), 320);
}

TEST_F(VietnamPlayTimeTest, AFailedReportGoesWithTheNextAndOldRecordsAreDropped) {
  // The first record is one second too old and the last starts one second ahead, so neither is
  // stored. The one exactly seven days old is kept but is not reported.
  Store({Played(kAt10 - 7 * kDay - 1, 1), Played(kAt10 - 7 * kDay, 10), Played(kMidnight - 100, 300, 50),
         Played(kMidnight + kHour, 40), Played(kAt10 + 1, 1)});
  const auto policy = std::make_shared<Policy>();
  Server.ReplyWith(kReport, StudioReply::ServiceError(1, "busy"));
  Report(*policy);
  Report(*policy);
  // Everything is reported by now, so this call sends nothing; it bypasses the helper, which would
  // wait for an answer.
  policy->UploadGameTime(*RealName);

  EXPECT_EQ(Log.Count("UploadGameTime start:"), 4);
  // 250 and 40 unreported seconds, sent again in full after the failure.
  EXPECT_THAT(ReportedSeconds(), ElementsAre(290, 290));
  EXPECT_THAT(Stored(), ElementsAre(FieldsAre(0, kAt10 - 7 * kDay, testing::_, 10),
                                    FieldsAre(300, kMidnight - 100, testing::_, 300),
                                    FieldsAre(40, kMidnight + kHour, testing::_, 40)));
  // 500 from the service, 200 of the first reported record after midnight, and 40.
  EXPECT_EQ(policy->GetCaculatedDayGameTime(Uid(), 500), 740);
}

TEST_F(VietnamPlayTimeTest, ALateReplyUndoesNothingAndOutlivesItsPolicy) {
  Store({Played(kMidnight, 100), Played(kMidnight + kHour, 200)});
  auto hold = Server.Hold(kReport);
  // The temporary pointer is gone after this line, so only the pending request keeps the policy
  // alive.
  std::make_shared<Policy>()->UploadGameTime(*RealName);
  Policy().RemoveTargetStartTimeGameTimeCache(Uid(), kMidnight);
  Policy().UpdateGameTimeCache(Uid(), kAt10 - 5, kAt10, false);
  hold.Release();
  RunUntil([&] { return Answers() == 1; });
  // The removed record does not come back, and the one added during the wait is neither lost nor
  // marked as reported.
  EXPECT_THAT(Stored(),
              ElementsAre(FieldsAre(200, kMidnight + kHour, testing::_, 200), FieldsAre(0, kAt10 - 5, kAt10, 5)));
}

TEST_F(VietnamPlayTimeTest, ARepairedRecordReportsNoSecondTwice) {
  LogInHaving(1000);
  Step(0s);
  PlayFor(400s);
  // The clock jumps 1000 seconds ahead of the time played. The record moves with it and keeps its
  // 400 seconds, of which 180 are reported.
  SetServerTime(kAt10 + 400 + 1000);
  EXPECT_THAT(Stored(), ElementsAre(FieldsAre(180, kAt10 + 1000, kAt10 + 1400, 400)));

  PlayFor(199s);
  auto hold = Server.Hold(kReport);
  WaitsForReplies = false;
  PlayFor(1s);
  // The record moves again while its report is under way. The reply must find it at the new start,
  // or the 360 seconds would be sent once more.
  SetServerTime(kAt10 + 600 + 2000);
  hold.Release();
  RunUntil([&] { return Answers() == 2; });
  EXPECT_THAT(ReportedSeconds(), ElementsAre(180, 360));
  EXPECT_THAT(Stored(), ElementsAre(FieldsAre(540, kAt10 + 2000, kAt10 + 2600, 600)));
  EXPECT_EQ(AntiAddiction->GetCaculatedDayGameTime(), 1600);
}

TEST_F(VietnamPlayTimeTest, WithoutTheServiceTheRecordsTellTheDay) {
  Store({Played(kMidnight, 10800, 10800)});
  // Both replies are broken JSON, so there is no service total and the fully reported record
  // counts in full, which reaches the limit.
  Server.ReplyWith(kGameTime, StudioReply::Text("{"), 2);
  EXPECT_EQ(CheckAntiAddiction().Error.StatusCode, 1014);
  EXPECT_EQ(Await(AntiAddiction->GetGameTimeObservable(*RealName).ToTask()).Error.LocalizationMessage,
            "获取当日累计游戏时间失败，未知错误");
}

TEST_F(VietnamPlayTimeTest, EachLoginIsReportedEvenWithTheRulesOff) {
  Device::Edit([](DeviceFacts& device) {
    device.Name = "Lan's phone";
    device.OperatingSystem = "Android OS 13 / API-33 (TQ3A/1)";
  });
  for (const bool enabled : {true, false}) {
    AntiAddictionRules().IsEnabled = enabled;
    // Without this the wait below would be satisfied by the previous round's success.
    Log.Clear();
    EXPECT_TRUE(CheckAntiAddiction().IsOk());
    RunUntil([&] { return Log.Contains("UploadLoginInfo Success"); });
    EXPECT_EQ(
        Server.LastRequest(kLoginHistory).Body,
        fmt::format(R"({{"userName":"{}","deviceId":"{}","deviceName":"Lan's phone","os":"Android OS 13 / API-33"}})",
                    CurrentUserEmail().value(), services::NativeAdapter::GetUniqueId()));
  }
  EXPECT_EQ(Server.Count(kLoginHistory), 2);
  // The limit counts UTF-16 units, not bytes: the first Chinese character is the 30th unit and
  // stays, the second is cut.
  EXPECT_EQ(Policy::GetCleanOSInfo(std::string(29, 'x') + "密码"), std::string(29, 'x') + "密");
  EXPECT_EQ(Policy::GetCleanOSInfo(std::nullopt), "Unknown OS Version");
}

}  // namespace
}  // namespace quillmoor::realname
