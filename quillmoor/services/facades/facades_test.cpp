/*
 * Tests the storage, log, JSON, cache, singleton and time helpers, largely by what they leave in
 * the preferences and on disk. The fixture gives the log and JSON singletons their agents before
 * each test, and a restart in mid-test shows what outlives the process. The singleton and time
 * tests run without it.
 */
#include "quillmoor/platform/base/encoding.h"
#include "quillmoor/platform/base/files.h"
#include "quillmoor/platform/engine/preferences.h"
#include "quillmoor/services/facades/log_helper.h"
#include "quillmoor/services/facades/sdk_cache.h"
#include "quillmoor/services/facades/time_util.h"
#include "testing/platform/engine_fixture.h"
#include "testing/platform/file_fault.h"

namespace quillmoor::services {
namespace {

using namespace std::chrono_literals;
using std::chrono::days;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;

class FacadesTest : public test::EngineFixture {
 protected:
  // The cache stores its lists through JsonHelper, which has no agent of its own accord. Init
  // comes without force, so it counts on a log helper that has none yet.
  FacadesTest() {
    LogHelper::Instance().Init(std::make_shared<ConcreteLog>(), false);
    JsonHelper::Instance().Inject(std::make_shared<ConcreteJson>());
  }

  SdkCache _cache{"g1"};
};

TEST_F(FacadesTest, APasswordIsOnDiskAtOnceAndOnlyItsOwnKeyOpensIt) {
  _cache.SetLastLoginSuccessPassword("hunter2");
  const auto onDisk = ReadFileBytes(Preferences::FilePath());
  EXPECT_THAT(onDisk, HasSubstr("LastLoginSuccessPassword#g1"));
  EXPECT_THAT(onDisk, Not(HasSubstr("hunter2")));
  // The first 8 Base64 characters encode the six bytes "hunter" and do not depend on what follows,
  // so this also finds the password at the start of a longer encoded text.
  EXPECT_THAT(onDisk, Not(HasSubstr(ToBase64("hunter2").substr(0, 8))));
  Restart();
  EXPECT_EQ(_cache.LastLoginSuccessPassword(), "hunter2");

  // Without the key the stored value can no longer be opened, and it reads as empty instead of
  // failing.
  RemoveFile(Folder / "data/key_store");
  Restart();
  EXPECT_EQ(_cache.LastLoginSuccessPassword(), "");
  // A value stored without protection is still read as it is.
  _cache.SetString("LastLoginSuccessPassword", "old");
  EXPECT_EQ(_cache.LastLoginSuccessPassword(), "old");
}

TEST_F(FacadesTest, ASecretThatCannotBeProtectedIsNotStored) {
  _cache.SetString("LastLoginSuccessPassword", "old");
  const auto fullDisk = test::FailFileStep(FileStep::Write);
  _cache.SetLastLoginSuccessPassword("hunter2");
  // The earlier value must go as well, so neither the old password nor the new one in clear text
  // stays behind.
  EXPECT_FALSE(Preferences::HasKey("LastLoginSuccessPassword#g1"));
}

TEST_F(FacadesTest, UsedAccountsBelongToOneGameAndAreStoredOnlyWhenSaved) {
  // The list is handed out by reference. Reading it stores an empty list, while the added name
  // stays in memory until it is saved.
  _cache.UsedAccounts().push_back("a");
  EXPECT_EQ(Preferences::GetString("UsedAccounts#g1"), "[]");
  _cache.SaveUsedAccounts();
  EXPECT_EQ(Preferences::GetString("UsedAccounts#g1"), "[\n  \"a\"\n]");
  // g10 begins with g1, so this fails if keys are matched by prefix.
  EXPECT_THAT(SdkCache("g10").UsedAccounts(), IsEmpty());

  _cache.DeleteUsedAccounts();
  // Deletion clears the stored list, not the one already in memory. That is also why the broken
  // text below needs a new cache to be noticed.
  EXPECT_THAT(_cache.UsedAccounts(), ElementsAre("a"));
  _cache.SetString("UsedAccounts", "[");
  EXPECT_THROW(SdkCache("g1").UsedAccounts(), Error);
}

TEST_F(FacadesTest, FilesGoOnlyWhereTheAppMayWrite) {
  auto& data = DataHelper::Instance();
  data.WriteObject(std::vector{1, 2}, Folder / "files/a/b.json");
  EXPECT_EQ(JsonHelper::Instance().LoadJson<std::vector<int>>(Folder / "files/a/b.json"), (std::vector{1, 2}));
  // The same folder takes text but not bytes, and the assets take no text. Neither refused write
  // throws.
  data.WriteFile(Folder / "assets/x", "x");
  data.WriteByte(Folder / "files/x", "x");
  EXPECT_FALSE(data.Exists(Folder / "assets/x") || data.Exists(Folder / "files/x"));
}

TEST_F(FacadesTest, TheLogKeepsItsAgentAndRecordsAndEchoesOnlyWhenAsked) {
  auto& log = LogHelper::Instance();
  log.Log("a", "net");
  log.IsShowLog = true;
  log.LogWarning("b", 7);
  // Entries read in can be found by tag but are not echoed, so b remains the only line shown.
  log.ReadLog(R"([{"logType":2,"Tag1":"net","Tag2":3,"data":"ca","UnixTick":5}])");
  EXPECT_THAT(Log.Lines(), ElementsAre("b"));
  EXPECT_THAT(log.FindTagLog("net"), ElementsAre("a", "ca"));
  // An entry logged without a number carries -1, which finds a but not b with its 7.
  EXPECT_THAT(log.FindTagLog(-1), ElementsAre("a"));

  log.Init(std::make_shared<ConcreteLog>(), false);
  JsonHelper::Instance().Inject(nullptr);
  EXPECT_FALSE(JsonHelper::Instance().ParseJson<int>("1"));
  EXPECT_THAT(log.GetAllLog(),
              ElementsAre("a", "b", "ca", HasSubstr("请勿重复设置log代理"), "ParseJson fail, IJson is null"));
}

TEST(Singleton, AFailedCreationIsNotTriedAgain) {
  // Static, because a local class cannot use an automatic variable of the function around it.
  static int attempts;
  struct Broken : Singleton<Broken> {
    Broken() { throw Error(ErrorKind::Io, std::to_string(++attempts)); }
  };
  attempts = 0;
  // The second read throws the first failure again without running the constructor, so the count
  // stays at 1.
  for (int read = 0; read < 2; ++read) EXPECT_THROW(Broken::Instance(), Error);
  EXPECT_EQ(attempts, 1);
  ResetAppStatics();
}

TEST(TimeUtil, SpellsDurations) {
  // Units that are zero are left out, as in one day and 5 minutes. 2 minutes 31 seconds round up
  // and 2 minutes 30 round down, and 59 minutes 45 seconds become 60 minutes, not an hour.
  const std::pair<Ticks, std::string> cases[] = {
      {days(1) + 5min, "1天5分钟"}, {2min + 31s, "3分钟"}, {2min + 30s, "2分钟"},
      {59min + 45s, "60分钟"},      {45s, "45秒"},         {-2h, "-2小时"}};
  for (const auto& [time, text] : cases) EXPECT_EQ(TimeUtil::ToReadableString(time), text);
  // Only the largest unit is shown and the rest is cut: 10,740 seconds are 2 hours 59 minutes and
  // give 2 hours. Below a minute, 59 seconds count as one, and negative times as 0.
  for (const auto& [seconds, text] : {std::pair{-5, "0分钟"}, {59, "1分钟"}, {10'740, "2小时"}, {90'000, "1日"}}) {
    EXPECT_EQ(TimeUtil::GetTimeMaxUnitFromDay2MinuteStr(seconds), text);
  }
  EXPECT_EQ(TimeUtil::GetUnitStr({TimeUnit::Week, 2}), "2周");
  // 18 years of 365 days and 4 leap days make 6574 days.
  EXPECT_EQ(TimeUtil::ToReadableAgeString(days(6574)), "18");
}

TEST(TimeUtil, CountsFromTheLocalEpochAndCutsTowardZero) {
  DeviceZone::Set(8h);
  // With the zone at 8 hours, local 08:00:05 is 5 seconds after the epoch.
  EXPECT_EQ(TimeUtil::Unix(DateTime(1970, 1, 1, 8, 0, 5)), 5);
  EXPECT_EQ(TimeUtil::ToDateTime(-1), DateTime(1970, 1, 1, 7, 59, 59));
  EXPECT_THROW(TimeUtil::ToDateTime(INT64_MAX), Error);
  // Noon is half a day before 2000 and is cut to 0, while midnight is a full day before and gives
  // -1.
  EXPECT_EQ(TimeUtil::Subtract2000_01_01Day(DateTime(1999, 12, 31, 12)), 0);
  EXPECT_EQ(TimeUtil::Subtract2000_01_01Day(DateTime(1999, 12, 31)), -1);
}

}  // namespace
}  // namespace quillmoor::services
