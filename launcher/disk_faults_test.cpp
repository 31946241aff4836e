#include <deque>
#include <random>
#include <thread>

#include "launcher/installation.h"
#include "quillmoor/accounts/sdk/state/cache.h"
#include "quillmoor/kit/settings.h"
#include "quillmoor/platform/base/files.h"
#include "quillmoor/platform/engine/preferences.h"
#include "quillmoor/realname/cache/real_name_cache_manager.h"
#include "quillmoor/services/consent/consent_files.h"
#include "quillmoor/services/facades/sdk_cache.h"
#include "testing/platform/engine_fixture.h"
#include "testing/platform/test_process.h"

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
  // How many contents it can tell apart: 0 for any number, else it reads as 1 to Contents in turn.
  int Contents = 0;
};

// What it reads as once `written` is written.
int Held(const Kept& kept, int written) {
  return kept.Contents == 0 ? written : (written - 1) % kept.Contents + 1;
}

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
    // A broken answer reads as a withdrawal.
    {"ConsentWithdrawn", [](int content) { ConsentFiles::WriteGrantState(content % 2 == kOld % 2); },
     [] { return ConsentFiles::ReadGrantState() ? kOld : kNew; }, 2},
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

  // In a process of its own, on the files of the test that started it: writes rising contents, from the one after
  // what that test sends, and reports each once it is written. Ends when nobody listens any more.
  void WriteUntilKilled(const fs::path& folder) {
    test::LineChannel starter(test::TestProcess::kChannel);
    const auto after = starter.Receive();
    if (!after) return;
    RestartOn(folder);
    _keys = Keys(folder);
    kit::Settings::Install(_keys);
    for (int content = std::stoi(*after) + 1;; ++content) {
      GetParam().Write(content);
      if (!starter.Send(std::to_string(content))) return;
    }
  }

  // A writer on this test's files, which waits for its turn.
  std::vector<std::string> WriterJob() const { return {fmt::format("{}={}", kWriterVariable, Folder.Path().string())}; }

  // Lets the writer write contents after `after`, kills it at a moment within its next few writes, and gives the last
  // one that it reported.
  int WrittenBeforeTheKill(test::TestProcess& writer, int after) {
    auto& channel = writer.Channel();
    channel.Send(std::to_string(after));
    const auto reported = [&] {
      const auto line = channel.Receive();
      if (!line) throw std::runtime_error("The writer ended of itself.");
      return std::stoi(*line);
    };
    reported();
    const auto begun = std::chrono::steady_clock::now();
    int last = reported();
    const auto pace = std::chrono::steady_clock::now() - begun;
    std::this_thread::sleep_for(pace * std::uniform_int_distribution(0, 3000)(_random) / 1000);
    writer.Kill();
    while (const auto line = channel.Receive()) last = std::stoi(*line);
    return last;
  }

  // What killed writes left beside the files that they replace.
  int Leftovers() const {
    return std::ranges::count_if(fs::recursive_directory_iterator(Folder.Path()),
                                 [](const fs::directory_entry& entry) { return entry.path().extension() == ".tmp"; });
  }

  static kit::Settings Keys(const fs::path& folder) { return Installation(folder / "keys").Keys(); }

  static constexpr const char* kWriterVariable = "QUILLMOOR_KEPT_FOLDER";

  kit::Settings _keys = Keys(Folder.Path());
  std::mt19937 _random{7};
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

constexpr int kKills = test::kSanitized ? 5 : 25;
// Writers start this many turns ahead, since starting one takes longer than a kill.
constexpr std::size_t kWritersAhead = 4;

// A kill from outside, at moments that fall in every part of a write: the next start finds what was written last, or
// what was being written, and a stale temporary file is never in the way.
TEST_P(DiskFaultsTest, KilledWhileWritingAgainAndAgain) {
  if (const char* folder = std::getenv(kWriterVariable)) return WriteUntilKilled(folder);
  StartWithOldContent();
  std::deque<test::TestProcess> writers;
  int leftovers = 0;
  for (int life = 0, started = 0, known = kOld; life < kKills; ++life) {
    SCOPED_TRACE(life);
    for (; started < kKills && writers.size() < kWritersAhead; ++started) writers.emplace_back(WriterJob());
    Running.reset();
    const int written = WrittenBeforeTheKill(writers.front(), known);
    writers.pop_front();
    // Counted at once, since a later start removes them.
    leftovers += Leftovers();
    EXPECT_THAT(StartAgain(), AnyOf(Held(GetParam(), written), Held(GetParam(), written + 1)));
    known = written + 2;
    GetParam().Write(known);
    ASSERT_EQ(StartAgain(), Held(GetParam(), known));
  }
  // Else the moments missed the span in which a torn file could be seen.
  if (!test::kSanitized) EXPECT_GT(leftovers, 0);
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
