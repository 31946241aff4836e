/*
 * Checks what a subscriber sees of a stream, and what leaving, timing out, merging and retrying do
 * to the work behind it. A Witness collects the output as one string, so that order is checked
 * along with content. Where time matters, the test moves the clock by hand and runs the main
 * thread's queue itself.
 */
#include "quillmoor/platform/async/stream.h"

#include <gmock/gmock.h>
#include <malloc.h>

#include "testing/platform/log_capture.h"
#include "testing/platform/wait.h"

namespace quillmoor {
namespace {

using namespace std::chrono_literals;
using Ints = Stream<int>;
using test::Await;

// Writes down what a subscriber sees: "1 2 end", or "1 !message".
struct Witness {
  explicit Witness(const Ints& stream)
      : Listening(stream.Subscribe([this](int value) { Seen += std::to_string(value) + " "; },
                                   [this](std::exception_ptr error) { Seen += "!" + MessageOf(error); },
                                   [this] { Seen += "end"; })) {}
  // Must stay above Listening: a stream may yield while Listening is still being initialised, and
  // the handlers write here.
  std::string Seen;
  Subscription Listening;
};

TEST(Stream, OperatorsShapeValuesAndEnds) {
  const auto three = Ints::Merge({Ints::Just(1), Ints::Just(2), Ints::Just(3)});
  const auto broken = Ints::Failed(MakeError(ErrorKind::Io, "cut"));
  // The throw ends the stream at 2, so the 3 that follows is never seen.
  const auto throwAtTwo = [](int value) { return value == 2 ? throw Error(ErrorKind::Format, "two") : value; };
  const std::pair<Ints, std::string> cases[] = {
      {three.Filter([](int value) { return value != 2; }).Map([](int value) { return value * 10; }), "10 30 end"},
      {three.Map(throwAtTwo), "1 !two"},
      {three.Map(throwAtTwo).Catch([](auto) { return Ints::Just(9); }), "1 9 end"},
      {three.FlatMap([&](int value) { return value == 3 ? broken : three; }), "1 2 3 1 2 3 !cut"},
      {three.First().DefaultIfEmpty(7), "1 end"},
      {three.TakeUntil(Ints::Just(0)).DefaultIfEmpty(7), "7 end"},
      {three.TakeUntil(Ints::Empty()), "1 2 3 end"},
      {broken.DefaultIfEmpty(7), "!cut"},
      {Ints::Defer([&] { return Ints::Just(throwAtTwo(2)); }), "!two"},
  };
  for (const auto& [stream, expected] : cases) EXPECT_EQ(Witness(stream).Seen, expected);
  EXPECT_EQ(three.ToTask().Get(), 3);
  EXPECT_EQ(KindOf(Ints::Empty().ToTask().Failure()), ErrorKind::InvalidOperation);

  const test::LogCapture log;
  // Without `onError` the end handler rethrows the error, and the sink logs what its handlers
  // throw.
  broken.Subscribe().Detach();
  EXPECT_TRUE(log.Contains("cut"));
}

TEST(Stream, ColdWorkRunsForEachSubscriberAndATaskIsReplayed) {
  int runs = 0;
  const auto run = [&](std::stop_token) { return CompletedTask(++runs); };
  const auto eager = Ints::FromTask(run({}));
  const auto cold = Ints::FromAsync(run);
  // The eager work ran once and gives 1 both times; each subscription to `cold` runs it anew,
  // giving 2 and then 3.
  EXPECT_EQ(Witness(Ints::Merge({eager, cold, eager, cold})).Seen, "1 2 1 3 end");
}

TEST(Stream, LeavingStopsTheWorkAndReleasesEverythingOnce) {
  Event<int> event;
  const CompletionSource<int> reply;
  std::stop_token stop;
  int finals = 0;
  const auto work = Ints::FromAsync([&](std::stop_token token) {
    stop = token;
    return reply.GetTask();
  });
  Witness witness(Ints::Merge({StreamOf(event), work}).Finally([&] { ++finals; }));
  event.Raise(1);
  // Neither source has ended, so it is this reset that runs the final action, and the reply below
  // finds the sinks closed.
  witness.Listening.Reset();
  reply.SetValue(2);

  EXPECT_EQ(witness.Seen, "1 ");
  EXPECT_TRUE(stop.stop_requested());
  EXPECT_TRUE(event.Empty());
  EXPECT_EQ(finals, 1);
}

TEST(Stream, AReplyAfterTheTimeoutChangesNothing) {
  // Made before the streams, so that their timers are set while the clock stands still.
  ManualClock clock;
  const CompletionSource<int> late;
  const Witness slow(Ints::FromTask(late.GetTask()).Do([](int) { ADD_FAILURE(); }).Timeout(3s));
  Event<int> event;
  // Its timer fires at 3 s as well, but finds that a value has come.
  const Witness prompt(StreamOf(event).Timeout(3s));
  event.Raise(1);

  clock.Advance(3s);
  // The fired timers have only posted their check to the main thread; the slow stream fails here.
  RunMainThreadQueue();
  late.SetValue(1);
  EXPECT_EQ(slow.Seen, "!The operation has timed out.");
  EXPECT_EQ(prompt.Seen, "1 ");
}

TEST(Stream, MergesWorkersOneAtATimeAndBringsThemToTheMainThread) {
  const auto onWorker = Ints::FromAsync([](std::stop_token) { return RunOnWorker([] { return 1; }); });
  int sum = 0;
  // The sum has no lock: reaching 200 relies on the merge making these calls one at a time.
  const auto summed = Ints::Merge(std::vector(200, onWorker)).Map([&](int value) { return sum += value; });
  // The task keeps the last value that passes the filter, so a final sum delivered off the main
  // thread would be missing.
  EXPECT_EQ(Await(summed.ObserveOnMainThread().Filter([](int) { return IsMainThread(); }).ToTask()), 200);
}

TEST(Stream, RetriesInConstantStackAndMemory) {
  constexpr int kRounds = 100'000;
  std::size_t heapAtStart = 0;
  // The source and the pause are both done at once, so a retry that recursed would nest 100,000
  // rounds deep.
  const auto pause = [&](std::exception_ptr error, int failures, std::stop_token) {
    // Measured after some rounds, so that one-time allocations don't count as growth.
    if (failures == 10) heapAtStart = mallinfo2().uordblks;
    if (failures < kRounds) return CompletedTask();
    // Allows about one byte a round: keeping just 16 bytes from each of the 99,990 rounds since
    // would add about 1.6 million.
    EXPECT_LT(mallinfo2().uordblks, heapAtStart + kRounds);
    return FailedTask(error);
  };
  EXPECT_EQ(Witness(Ints::Failed(MakeError(ErrorKind::Io, "cut")).RetryWhen(pause)).Seen, "!cut");
}

}  // namespace
}  // namespace quillmoor
