/*
 * Runs LogCollector and PostLogBatch against a local server that records the requests.
 * LogCollection covers the engine log, batching and retries, with a clock that moves when a test
 * advances it. LogcatCollection scripts the Java side, so that the lines come from there. Posting
 * happens in the background, so the tests wait for a request or a finished task before they look
 * at the results.
 */
#include "quillmoor/kit/logging/log_collector.h"

#include <thread>

#include <gmock/gmock.h>

#include "host/studio/studio_server.h"
#include "quillmoor/kit/logging/log_batch.h"
#include "quillmoor/platform/base/text.h"
#include "testing/platform/engine_fixture.h"
#include "testing/platform/log_capture.h"
#include "testing/platform/wait.h"

namespace quillmoor::kit {
namespace {

using namespace std::chrono_literals;
using host::StudioReply;

std::string Repeat(std::string_view piece, int times) {
  std::string text;
  while (times-- > 0) text += piece;
  return text;
}

class LogCollection : public testing::Test {
 protected:
  LogCollection() {
    // An err of 0 counts as delivered, so by default a batch is sent once.
    _server.Post("/log", [](const auto&) { return StudioReply::Json(json::Object{{"err", 0}}); });
  }

  // Counts from zero and blocks until that request has arrived, so a test may ask for a batch that
  // is still on its way.
  host::StudioRequest Batch(int index) {
    test::WaitUntil([&] { return _server.Count() > index; });
    return _server.Requests()[index];
  }

  // Bypasses the collector. The id 7 and session "s" turn up again in the expected "log Lost"
  // line.
  Task<> Post(std::string line) { return PostLogBatch({_url, "s", 7, {std::move(line)}}); }

  host::StudioServer _server;
  const std::string _url = _server.Url("/log");
  // Declared before the collector, whose outbox reads the clock as soon as it is built.
  ManualClock _clock;
  const test::LogCapture _log;
  LogCollector _collector;
};

TEST_F(LogCollection, PostsEngineLinesAndLabelsUnderTheSession) {
  _collector.Start(_url, "session-1");
  Log(LogLevel::Warning, "careful", "at Load");
  // The expected body lacks "at Step", since an Info entry loses its stack trace.
  Log(LogLevel::Info, "fine", "at Step");
  _collector.Label("boss fight");
  _collector.Stop();

  const auto batch = Batch(0);
  const std::string stamp = R"(\[[0-9]+\] [0-9-]{10}T[0-9:]{8} )";
  EXPECT_THAT(batch.Body,
              testing::MatchesRegex(fmt::format("{0}W careful\nat Load\n{0}I fine\n{0}L boss fight", stamp)));
  EXPECT_EQ(batch.Header("Content-Type"), "text/plain");
  EXPECT_EQ(batch.Header("LOG-ID"), "1");
  EXPECT_EQ(batch.Header("SESSION-ID"), "session-1");
}

// A character of three bytes straddles the cut, which leaves it out whole.
TEST_F(LogCollection, ALongMessageOrStackTraceIsCutAndSaysHowLongItWas) {
  const auto longText = "ab" + Repeat("语", 3000);
  // The whole text has 2 + 3 × 3000 = 9002 bytes. The cut keeps 2 + 3 × 1364 = 4094, as one more
  // character would end at 4097.
  const std::string cut = "ab" + Repeat("语", 1364) + "... (9002 bytes in all)";
  _collector.Start(_url, "s");
  Log(LogLevel::Warning, longText, longText);
  _collector.ReceivedLog(longText);
  _collector.Stop();

  const auto lines = Split(Batch(0).Text(), '\n');
  // The message, its stack trace and the line passed to ReceivedLog, each cut on its own.
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_THAT(lines[0], testing::EndsWith(" W " + cut));
  EXPECT_EQ(lines[1], cut);
  EXPECT_EQ(lines[2], cut);
  EXPECT_EQ(_log.Lines(), std::vector{cut});
}

// No Stop or Flush follows, so the 501st line itself has to trigger the post: 500 is not more than
// FLUSH_LINES.
TEST_F(LogCollection, TheLineAfterFiveHundredFlushes) {
  _collector.Start(_url, "s");
  for (int line = 0; line < 501; ++line) _collector.ReceivedLog("line");
  EXPECT_EQ(Split(Batch(0).Text(), '\n').size(), 501u);
}

TEST_F(LogCollection, TheFirstLineAfterAMinuteFlushes) {
  _collector.Start(_url, "s");
  _clock.Advance(60s);
  // Exactly 60 seconds is not late enough, so "a" stays queued until "b" arrives a millisecond
  // later and takes it along.
  _collector.ReceivedLog("a");
  _clock.Advance(1ms);
  _collector.ReceivedLog("b");
  EXPECT_EQ(Batch(0).Body, "a\nb");
}

TEST_F(LogCollection, ASessionsLastLinesFollowTheBatchUnderWayAndKeepTheirSession) {
  auto hold = _server.Hold("/log");
  _collector.Start(_url, "old");
  _collector.ReceivedLog("first");
  _collector.Flush();
  _collector.ReceivedLog("second");
  // Does nothing, because "first" is still held at the server. So "second" stays open and shares
  // its batch with "last".
  _collector.Flush();
  _collector.ReceivedLog("last");
  // The Stop inside closes the old session's lines even during a posting, before the new session
  // id is set.
  _collector.Start(_url, "new");
  _collector.ReceivedLog("fresh");
  _collector.Stop();
  hold.Release();

  std::vector<std::string> batches;
  for (const auto& batch : {Batch(0), Batch(1), Batch(2)}) {
    batches.push_back(fmt::format("{} {} {}", batch.Header("LOG-ID"), batch.Header("SESSION-ID"), batch.Body));
  }
  EXPECT_THAT(batches, testing::ElementsAre("1 old first", "2 old second\nlast", "3 new fresh"));
}

TEST_F(LogCollection, CompressesFromFiveHundredBytes) {
  test::Await(Post(std::string(499, 'x')));
  test::Await(Post(std::string(500, 'x')));
  EXPECT_EQ(Batch(0).Body, std::string(499, 'x'));
  EXPECT_EQ(Batch(1).Header("Content-Encoding"), "gzip");
  EXPECT_EQ(Batch(1).Text(), std::string(500, 'x'));
}

// The clock stands still here, so the four sends after an empty reply also show that no wait lies
// between them. An err or a status of 500 is an answer and ends the batch after one send.
TEST_F(LogCollection, RepeatsOnlyWhatTheServerLeftUnanswered) {
  const std::tuple<StudioReply, int, std::vector<std::string>> cases[] = {
      {StudioReply::Text(R"({"err":3,"msg":"busy"})"), 1, {"failed post to log server, err 3: busy"}},
      {StudioReply::Text("", 500), 1, {}},
      {StudioReply::Text(""), 4, {"Failed to upload log 7 to " + _url + "/s, log Lost"}},
  };
  for (const auto& [reply, sends, lines] : cases) {
    const test::LogCapture log;
    _server.ClearRequests();
    _server.ReplyWith("/log", reply, sends);
    test::Await(Post("line"));
    EXPECT_EQ(_server.Count(), sends);
    EXPECT_EQ(log.Lines(), lines);
  }
}

TEST_F(LogCollection, WaitsLongerAfterEachRefusedConnection) {
  _server.Stop();
  const auto posting = Post("line");
  for (const auto wait : {226ms, 339ms, 452ms, 565ms}) {
    // Advancing before the timer exists would leave the retry waiting, so each round first waits
    // for its timer. The loss is not logged until the last wait has passed.
    test::WaitUntil([&] { return _clock.HasTimerIn(wait); });
    EXPECT_FALSE(_log.Contains("log Lost"));
    _clock.Advance(wait);
  }
  test::Await(posting);
  EXPECT_TRUE(_log.Contains("log Lost"));
}

class LogcatCollection : public test::EngineFixture {
 protected:
  static constexpr auto kJavaCollector = "com.quillmoor.logcollector.LogCollector";

  LogcatCollection() {
    _server.Post("/log", [](const auto&) { return StudioReply::Json(json::Object{{"err", 0}}); });
    _java.Returns("canReadFromLogcat", true);
  }

  // Calls the listener that the latest Start was given, from another thread as Java would. The
  // temporary jthread joins at the end of its statement, so the line has been delivered on return.
  void DeliverFromJava(const std::string& line) {
    const auto listener = JavaSide->Calls("Start").back().Args.front().As<JavaObject>();
    std::jthread([&] { listener.Call("OnLogReceived", line); });
  }

  std::string PostedText() {
    test::WaitUntil([&] { return _server.Count() > 0; });
    return _server.LastRequest().Text();
  }

  host::StudioServer _server;
  host::ScriptedJava& _java = JavaSide->Class(kJavaCollector);
  // Optional, so that a test can destroy the collector midway and then deliver a late line.
  std::optional<LogCollector> _collector{std::in_place};
};

TEST_F(LogcatCollection, TakesTheSystemsLinesInPlaceOfTheEnginesUntilItIsGone) {
  _collector->Start(_server.Url("/log"), "first");
  // Stops the first listener before it starts another, as the calls listed below show. The first
  // session had no lines, so it posts nothing.
  _collector->Start(_server.Url("/log"), "second");
  LogInfo("the system log has this too");
  DeliverFromJava("I/Game: one");
  DeliverFromJava("W/Game: two");
  _collector->Flush();
  EXPECT_EQ(PostedText(), "I/Game: one\nW/Game: two");

  _collector.reset();
  // The recorded listener can still be called after the collector is gone, and must cope with
  // that.
  DeliverFromJava("late");
  EXPECT_THAT(JavaSide->CallTexts(kJavaCollector),
              testing::ElementsAre("<init>()", "canReadFromLogcat()", "Start(object, null)", "Stop()",
                                   "canReadFromLogcat()", "Start(object, null)", "Stop()"));
}

TEST_F(LogcatCollection, FallsBackToTheEngineLogWhenTheJavaSideFails) {
  // Start fails after canReadFromLogcat has said yes, so the collector has to drop a subscription
  // that it already made to the Java side.
  _java.Throws("Start", "denied").Throws("Stop", "never started");
  _collector->Start(_server.Url("/log"), "s");
  LogInfo("engine line");
  _collector->Flush();
  EXPECT_THAT(PostedText(), testing::EndsWith(" I engine line"));

  _collector.reset();
  EXPECT_TRUE(Log.Contains("denied") && Log.Contains("never started"));
}

}  // namespace
}  // namespace quillmoor::kit
