#include "launcher/installation.h"
#include "quillmoor/accounts/sdk/state/cache.h"
#include "quillmoor/kit/settings.h"
#include "quillmoor/platform/base/files.h"
#include "quillmoor/platform/engine/preferences.h"
#include "quillmoor/realname/cache/real_name_cache_manager.h"
#include "quillmoor/services/consent/consent_files.h"
#include "quillmoor/services/libs/sdk_cache.h"
#include "testing/platform/engine_fixture.h"

namespace quillmoor::launcher {
namespace {

namespace fs = std::filesystem;
using realname::RealNameCacheManager;
using services::consent::ConsentFiles;
using testing::AnyOf;

// Something that the library keeps between runs, reduced to a number. It reads as 0 when it is missing or broken.
struct Kept {
  const char* Name;
  void (*Write)(int content);
  int (*Read)();
};

void PrintTo(const Kept& kept, std::ostream* out) {
  *out << kept.Name;
}

constexpr int kOld = 1;
constexpr int kNew = 2;

RealNameCacheManager& Caches() {
  return RealNameCacheManager::Instance();
}

std::string CachePath() {
  return RealNameCacheManager::PathOf("Caches", "Cache");
}

constexpr Kept kKept[] = {
    {"Preferences",
     [](int content) {
       Preferences::SetInt("level", content);
       Preferences::Save();
     },
     [] { return Preferences::GetInt("level"); }},
    {"Session",
     [](int content) {
       services::SdkCache cache("1");
       accounts::Cache::SaveSdkStateCache(cache, {.Session = accounts::Session{.Token = std::to_string(content)}});
     },
     [] {
       services::SdkCache cache("1");
       const auto state = accounts::Cache::GetSdkStateCache(cache);
       return state && state->HasSession() ? std::stoi(*state->Session->Token) : 0;
     }},
    {"ConsentWithdrawn", [](int content) { ConsentFiles::WriteGrantState(content == kOld); },
     [] { return ConsentFiles::ReadGrantState() ? kOld : kNew; }},
    {"ConsentDocument", [](int content) { ConsentFiles::WriteCache(std::to_string(content)); },
     [] { return std::stoi(ConsentFiles::ReadCache().value_or("0")); }},
    {"Identity", [](int content) { Caches().SaveRealNameCacheData({.BirthDay = content, .Uid = "7"}, CachePath()); },
     []() -> int {
       const auto item = Caches().LoadRealNameCacheDataByUid("7", CachePath());
       return item ? item->BirthDay : 0;
     }},
    {"PlayTime",
     [](int content) { Caches().SaveAntiAddictionCacheData({.Uid = "7", .PurchaseMonthUnix = content}, CachePath()); },
     []() -> int {
       const auto item = Caches().LoadAntiAddictionCacheDataByUid("7", CachePath());
       return item ? item->PurchaseMonthUnix : 0;
     }},
    {"Holidays", [](int content) { Caches().SaveNetHolidayConfigCache(CachePath(), {{.WorkingDays = {content}}}); },
     []() -> int {
       const auto calendar = Caches().LoadNetHolidayConfigCache(CachePath());
       return calendar ? calendar->WorkingDays.at(0) : 0;
     }},
};

class DiskFaultsTest : public test::EngineFixture, public testing::WithParamInterface<Kept> {
 protected:
  // Gives what the new run finds.
  int StartAgain() {
    Restart();
    kit::Settings::Install(_keys);
    return GetParam().Read();
  }

  void StartWithOldContent() {
    StartAgain();
    GetParam().Write(kOld);
    ASSERT_EQ(StartAgain(), kOld);
  }

  void ExpectOldOrNewAndWritable() {
    EXPECT_THAT(StartAgain(), AnyOf(kOld, kNew));
    GetParam().Write(kNew);
    EXPECT_EQ(StartAgain(), kNew);
  }

  const test::TempFolder _keysFolder;
  const kit::Settings _keys = Installation(_keysFolder.Path()).Keys();
};

// A process that is killed leaves its files as they are at that moment, which is what a copy of them holds.
TEST_P(DiskFaultsTest, KilledBeforeAnyStepOfAWrite) {
  StartWithOldContent();
  const test::TempFolder copies;
  int moments = 0;
  {
    const auto copying = BeforeFileStep().Subscribe([&](FileStep, const fs::path&) {
      fs::copy(Folder.Path(), copies / std::to_string(moments++), fs::copy_options::recursive);
    });
    GetParam().Write(kNew);
  }
  ASSERT_GT(moments, 0);

  for (int moment = 0; moment < moments; ++moment) {
    SCOPED_TRACE(moment);
    Running.reset();
    fs::remove_all(Folder.Path());
    fs::rename(copies / std::to_string(moment), Folder.Path());
    ExpectOldOrNewAndWritable();
  }
}

TEST_P(DiskFaultsTest, FullAtAnyStepOfAWrite) {
  for (const auto failing : {FileStep::Create, FileStep::Write, FileStep::Flush, FileStep::Rename}) {
    SCOPED_TRACE(static_cast<int>(failing));
    StartWithOldContent();
    int refusals = 0;
    // Lasts to the end of the run, so that the save on quitting fails too.
    BeforeFileStep().Add([&](FileStep step, const fs::path&) {
      if (step != failing) return;
      ++refusals;
      throw Error(ErrorKind::Io, "The disk is full.");
    });
    LogFailureOf([] { GetParam().Write(kNew); });
    Running.reset();
    EXPECT_GT(refusals, 0);
    ExpectOldOrNewAndWritable();
  }
}

INSTANTIATE_TEST_SUITE_P(EverythingKept, DiskFaultsTest, testing::ValuesIn(kKept), testing::PrintToStringParamName());

}  // namespace
}  // namespace quillmoor::launcher
