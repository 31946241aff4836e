/*
 * Checks the module switches of LogUtils and what its cache leaves on disk, through the public
 * functions. The cache tests move the clock by hand in steps of the 60 second interval, which sets
 * off the writer's next turn, and then read the files back.
 */
#include "quillmoor/kit/logging/log_utils.h"

#include <gmock/gmock.h>

#include "quillmoor/platform/base/encoding.h"
#include "testing/platform/engine_fixture.h"
#include "testing/platform/file_fault.h"
#include "testing/platform/log_capture.h"
#include "testing/platform/wait.h"

namespace quillmoor::kit {
namespace {

using namespace std::chrono_literals;

class LogCache : public test::EngineFixture {
 protected:
  // Returns when the writer waits for its second turn.
  void Start(std::int64_t cap = LogUtils::MAX_LOG_SIZE) {
    LogUtils::StartLogCache(60'000, cap);
    // The first turn comes without delay, and a timer 60 seconds away shows that it is over. If
    // the cache already runs, that timer is there and this returns at once.
    test::WaitUntil([&] { return TestClock.HasTimerIn(60s); });
  }

  void LogForOneInterval(std::string_view message) {
    LogInfo(message);
    TestClock.Advance(60s);
  }

  static std::string Cached() { return ReadFileBytes(LogUtils::logPath()); }
};

TEST(LogUtils, AModuleLogsUntilItIsSwitchedOff) {
  const test::LogCapture log;
  LogUtils::ShowLog("Net", "x");
  LogUtils::SetLogEnbale("Net", false);
  LogUtils::ShowLog("Net", "y");
  // The braces show that a message is logged as it stands and not taken for a format string.
  LogUtils::ShowLog("Web", "{z}");
  EXPECT_THAT(log.Lines(), testing::ElementsAre("[MT] Net x", "[MT] Web {z}"));
}

TEST_F(LogCache, WritesOneChunkForEachIntervalWithLines) {
  Start();
  LogForOneInterval("你好");
  TestClock.Advance(60s);
  LogForOneInterval("ab");
  // Each chunk is encoded by itself, hence the padding in the middle. Both texts have 4 UTF-16
  // units with their two newlines, so the count is 2 × 4 + 2 × 4 = 16.
  EXPECT_EQ(Cached(), "5L2g5aW9Cgo=YWIKCg==");
  EXPECT_EQ(LogUtils::hasCacheCount(), 16);
}

TEST_F(LogCache, EndsAtTheCap) {
  Start(16);
  LogForOneInterval("你好");
  // Reaching the cap is enough to end the writer: 8 + 8 >= 16. Collecting ends with it, so "c" is
  // never written.
  LogForOneInterval("ab");
  LogForOneInterval("c");
  EXPECT_EQ(Cached(), "5L2g5aW9Cgo=");
  EXPECT_EQ(Log.Count("[MT] Has Cache Limit.hasCacheCount:8log.Length:8MAX_LOG_SIZE:16"), 1);
}

TEST_F(LogCache, ASecondStartOnlyChangesTheLimits) {
  Start();
  LogForOneInterval("first");
  // The notice that this call logs is itself collected. With its newlines it adds 54 to the 14
  // already counted, which passes the new cap of 20.
  Start(20);
  TestClock.Advance(60s);
  EXPECT_TRUE(Log.Contains("[MT] LogCache Has Enabled"));
  EXPECT_TRUE(Log.Contains("MAX_LOG_SIZE:20"));
  EXPECT_EQ(FromBase64(Cached()), "first\n\n");
}

TEST_F(LogCache, ARestartKeepsTheEarlierFileAndClearingDeletesBoth) {
  for (const auto* message : {"first", "second", "third"}) {
    Start();
    LogForOneInterval(message);
    LogUtils::StopLogCache();
  }
  EXPECT_EQ(Log.Count("[MT] Waiting cancelled.", LogLevel::Warning), 3);
  // Each start overwrites the backup, so "first" is gone by the third.
  EXPECT_EQ(FromBase64(ReadFileBytes(LogUtils::backupPath())), "second\n\n");
  EXPECT_EQ(FromBase64(Cached()), "third\n\n");
  LogUtils::ClearLogCache();
  EXPECT_FALSE(FileExists(LogUtils::logPath()) || FileExists(LogUtils::backupPath()));
}

TEST_F(LogCache, RecoversFromEveryFailureOfTheDisk) {
  ReplaceFile(LogUtils::logPath(), "");
  auto fault = test::FailFileStep(FileStep::Rename);
  LogUtils::StartLogCache(60'000);
  EXPECT_TRUE(Log.Contains("The disk failed.", LogLevel::Exception));
  // The failed start still counts as enabled, so without this the next one would change the limits
  // and start no writer.
  LogUtils::StopLogCache();

  fault = test::FailFileStep(FileStep::Write);
  Start();
  LogForOneInterval("lost");
  EXPECT_TRUE(Log.Contains("[MT] Write operation cancelled."));

  fault = test::FailFileStep(FileStep::Remove);
  LogUtils::ClearLogCache();
  EXPECT_TRUE(Log.Contains("Exception occurred when trying to clear log cache: The disk failed."));

  Start();
  LogForOneInterval("kept");
  // The warning about the failed write was logged while collecting still ran, so it was left
  // pending and goes into this file ahead of "kept".
  EXPECT_THAT(Cached(), testing::EndsWith(ToBase64("kept\n\n")));
}

}  // namespace
}  // namespace quillmoor::kit
