/*
 * Runs both throttles against the hub fixture's clock. The tag tests check exact millisecond
 * edges, while the bucket tests move the clock forwards and backwards and read results from token
 * counts and log lines.
 */
#include "quillmoor/kit/throttling/leaky_bucket_throttle.h"
#include "quillmoor/kit/throttling/throttle_utils.h"
#include "testing/kit/hub_fixture.h"

namespace quillmoor::kit {
namespace {

using namespace std::chrono_literals;

class ThrottlingTest : public test::HubFixture {
 protected:
  ThrottlingTest() { StartHub(); }

  // One letter for a call at each of the times.
  std::string CallsAt(std::initializer_list<int> times) {
    std::string answers;
    for (const int time : times) {
      // The times are absolute readings of GetTime, so they must rise from one call to the next.
      RunFor(std::chrono::milliseconds(time - ThrottleUtils::GetTime()));
      answers += ThrottleUtils::CanExecute("tag") ? 'T' : 'F';
    }
    return answers;
  }

  static int Drain(LeakyBucketThrottle& throttle, std::string_view group) {
    int tokens = 0;
    while (throttle.TryAcquire(group)) ++tokens;
    return tokens;
  }
};

TEST_F(ThrottlingTest, ATagsLocksGrowUntilACompleteRefresh) {
  ThrottleUtils::AddThrottleMethod(
      {.Tag = "tag", .DetectTimes = 1000, .LimitCounts = 1, .BaseLockTime = 1000, .DeltaTimes = 500});
  // The call at 1001 is the second in the window and locks for 1500 ms, so 2500 fails and 2501
  // passes. The one at 2502 locks for 2000 ms, up to 4502.
  EXPECT_EQ(CallsAt({1000, 1001, 2500, 2501, 2502, 4501, 4502}), "TFFTFFT");

  ThrottleUtils::ReFreshThrottleMethod("tag", ReFreshThrottleType::Complete);
  // With the earlier locks forgotten, the lock set at 4601 lasts 1500 ms again and not 2500.
  EXPECT_EQ(CallsAt({4600, 4601, 6100, 6101}), "TFFT");

  // The hub's fixed step opens a new window, so this call is no second one.
  EXPECT_EQ(CallsAt({7200, 7201}), "TF");
  ThrottleUtils::RemoveThrottleMethod("tag");
  EXPECT_EQ(CallsAt({7202, 7203}), "TT");
}

TEST_F(ThrottlingTest, ThreadsShareABucketThatRefillsUpToItsCapacity) {
  LeakyBucketThrottle throttle(2);
  std::atomic<int> tokens = 0;
  {
    // Leaving this scope joins the threads, so the total is final when it is compared.
    std::vector<std::jthread> threads;
    for (int thread = 0; thread < 8; ++thread) threads.emplace_back([&] { tokens += Drain(throttle, "a"); });
  }
  EXPECT_EQ(tokens, 2);
  EXPECT_EQ(Drain(throttle, "b"), 2);

  TestClock.Advance(500ms);
  // Half a second at two tokens per second restores one.
  EXPECT_EQ(Drain(throttle, "a"), 1);
  TestClock.Advance(1min);
  // A minute would bring 120 tokens, but the capacity holds the bucket at two.
  EXPECT_EQ(Drain(throttle, "a"), 2);
  TestClock.SetUtcNow(Clock::UtcNow() - 1h);
  // The bucket was just emptied, yet setting the clock back an hour leaves it full again.
  EXPECT_EQ(Drain(throttle, "a"), 2);
}

TEST_F(ThrottlingTest, IdleBucketsAreDroppedEvenAfterTheClockWasSetBack) {
  LeakyBucketThrottle throttle(2);
  LeakyBucketThrottle lasting(2, Duration::max());
  lasting.TryAcquire("kept");
  TestClock.Advance(14min);
  throttle.TryAcquire("old");
  TestClock.Advance(2min);
  throttle.TryAcquire("recent");
  TestClock.Advance(29min);
  // At minute 45, "old" has been idle for 31 minutes and "recent" for 29, on either side of the
  // 30-minute expiry.
  EXPECT_TRUE(Log.Contains("Removing expired bucket: old"));
  EXPECT_FALSE(Log.Contains("Removing expired bucket: recent"));

  TestClock.SetUtcNow(Clock::UtcNow() - 24h);
  TestClock.Advance(1h);
  EXPECT_TRUE(Log.Contains("Removing expired bucket: recent"));
  EXPECT_FALSE(Log.Contains("Removing expired bucket: kept"));
}

TEST_F(ThrottlingTest, TheHubDisposesOnlyTheThrottlesThatStillExist) {
  std::make_unique<LeakyBucketThrottle>(2).reset();
  LeakyBucketThrottle throttle(2);
  throttle.TryAcquire("a");
  Hub().DestroyNow();
  TestClock.Advance(1h);
  // The throttle destroyed at the start must add no line of its own.
  EXPECT_EQ(Log.Count("LeakyBucketThrottle disposed"), 1);
  EXPECT_FALSE(Log.Contains("Removing expired bucket"));
}

}  // namespace
}  // namespace quillmoor::kit
