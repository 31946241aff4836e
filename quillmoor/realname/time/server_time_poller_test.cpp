/*
 * Checks the poller's clock in simulated time, counting fetches through a replaceable answer that
 * fails by default.
 */
#include "quillmoor/realname/time/server_time_poller.h"

#include "quillmoor/platform/engine/scene.h"
#include "testing/platform/engine_fixture.h"

namespace quillmoor::realname {
namespace {

using namespace std::chrono_literals;

class ServerTimeTest : public test::EngineFixture {
 protected:
  ServerTimeTest() {
    ServerTimePoller::SetAutoSyncServerTimeFunc([this] {
      ++Fetches;
      return Answer;
    });
  }

  static ServerTimePoller& Poller() { return ServerTimePoller::Instance(); }
  static std::int64_t Now() { return Poller().GetCurrentTime().ToUnixSeconds(); }

  Stream<Instant> Answer = Stream<Instant>::Failed(MakeError(ErrorKind::HttpRequest, "no reply"));
  int Fetches = 0;
};

TEST_F(ServerTimeTest, TheTimeAdvancesInStepsAndCatchesUpAfterAPause) {
  EXPECT_EQ(Poller().GetCurrentTime(), Instant::UtcNow());
  Poller().Initialize(true, Instant::FromUnixSeconds(1000));
  // Ignored: had it counted, the time would start at 5000 and fetches would begin.
  Poller().Initialize(false, Instant::FromUnixSeconds(5000));
  Scene::Load();
  RunFor(9s, 1s);
  EXPECT_EQ(Now(), 1000);
  Step(1s);
  EXPECT_EQ(Now(), 1010);

  Poller().Pause();
  RunFor(300s, 10s);
  EXPECT_EQ(Now(), 1010);
  Poller().Resume();
  Step(1s);
  // The pause is made up at the first step after it: 1010 + 300 + 1.
  EXPECT_EQ(Now(), 1311);
  EXPECT_EQ(Fetches, 0);
}

TEST_F(ServerTimeTest, AFailedFetchWaitsForTheNextMinute) {
  std::vector<std::int64_t> heard;
  Poller().OnSyncServerTimeSuccess.Add([&](std::int64_t time) { heard.push_back(time); });
  Poller().Initialize(false, Instant::FromUnixSeconds(1000));
  RunFor(119s, 1s);
  // The fetch at 60 seconds failed, and the next is due at 120. Meanwhile the local time has
  // advanced to its step at 110 seconds.
  EXPECT_EQ(Fetches, 1);
  EXPECT_EQ(Now(), 1110);

  // Answers from a worker thread, so the listener hears it after the reply has crossed to the main
  // thread.
  Answer = Stream<Instant>::FromTask(RunOnWorker([] { return Instant::FromUnixSeconds(7000); }));
  Step(1s);
  RunUntil([&] { return !heard.empty(); });
  EXPECT_THAT(heard, testing::ElementsAre(7000));
  RunFor(10s, 1s);
  // Ten seconds after the sync, since setting the time restarted the local interval.
  EXPECT_EQ(Now(), 7010);
}

}  // namespace
}  // namespace quillmoor::realname
