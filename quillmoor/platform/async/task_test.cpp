/*
 * Exercises tasks, completion sources, serial queues, delays and shutdown through small coroutines
 * whose results or held references show what happened. Many tests need no waiting: a coroutine
 * starts at its call, and a Set without a resumer runs the awaiters before it returns, so the next
 * line can check the result. Tests that involve real workers go through Await instead. Ownership
 * is checked by counting the references to a shared pointer kept in coroutine frames or queued
 * work.
 */
#include "quillmoor/platform/async/task.h"

#include <gmock/gmock.h>

#include "quillmoor/platform/base/app_static.h"
#include "testing/platform/log_capture.h"
#include "testing/platform/wait.h"

namespace quillmoor {
namespace {

using namespace std::chrono_literals;
using test::Await;
using testing::ElementsAre;

// Awaiting the named task leaves this copy in the frame, so the value is read with Get and other
// holders keep theirs.
Task<int> PlusOne(Task<int> task) {
  co_return co_await task + 1;
}

Task<std::string> Echo(Task<std::string> task) {
  co_return co_await std::move(task);
}

// Moving the argument into a local leaves one reference in the frame, which goes only when the
// frame is destroyed. Being resumed counts as a failure.
Task<> HoldWhileWaiting([[maybe_unused]] std::shared_ptr<int> held, Task<> task) {
  const auto local = std::move(held);
  co_await task;
  ADD_FAILURE() << "resumed";
}

TEST(Task, GivesEveryAwaiterTheFirstOutcome) {
  const CompletionSource<int> source;
  const auto first = PlusOne(source.GetTask());
  const auto second = PlusOne(source.GetTask());
  // Get does not wait: on a task that has not ended it throws.
  EXPECT_THROW(first.Get(), Error);

  EXPECT_TRUE(source.SetValue(1));
  EXPECT_FALSE(source.SetCancelled());
  EXPECT_EQ(first.Get(), 2);
  EXPECT_EQ(second.Get(), 2);
  // A unique_ptr cannot be copied, so this Get moves the value out of the state.
  EXPECT_EQ(*CompletedTask(std::make_unique<int>(3)).Get(), 3);
}

// The last holder of a task takes its value rather than a copy, which must leave every other holder the value whole.
TEST(Task, GivesEveryHolderTheWholeValue) {
  std::optional<CompletionSource<std::string>> source(std::in_place);
  const auto kept = source->GetTask();
  const auto first = Echo(source->GetTask());
  const auto second = Echo(source->GetTask());
  source->SetValue(std::string(100, 'v'));
  // The state is already claimed, so losing its source no longer abandons it.
  source.reset();

  EXPECT_EQ(first.Get(), std::string(100, 'v'));
  EXPECT_EQ(second.Get(), std::string(100, 'v'));
  EXPECT_EQ(kept.Get(), std::string(100, 'v'));
  EXPECT_EQ(Echo(CompletedTask(std::string(100, 'w'))).Get(), std::string(100, 'w'));
}

// Counts its copies, of which a value that only moves makes none.
struct CopyCounted {
  explicit CopyCounted(std::shared_ptr<int> copies) : Copies(std::move(copies)) {}
  // The counter is shared, so copies made anywhere on the way show up in the final value. A
  // moved-from object has a null counter and must not be copied.
  CopyCounted(const CopyCounted& other) : Copies(other.Copies) { ++*Copies; }
  CopyCounted(CopyCounted&&) = default;
  std::shared_ptr<int> Copies;
};

Task<CopyCounted> CountedAfter(Task<> ready, std::shared_ptr<int> copies) {
  co_await ready;
  co_return CopyCounted(std::move(copies));
}

Task<int> CopiesOnTheWay(Task<CopyCounted> task) {
  const auto value = co_await std::move(task);
  co_return *value.Copies;
}

// An awaiter that holds a task's only copy takes the value, whether the coroutine ended before the await or after it.
TEST(Task, MovesTheValueToItsOnlyAwaiter) {
  for (const bool endsLater : {false, true}) {
    const CompletionSource<> ready;
    if (!endsLater) ready.SetValue();
    const auto copies = CopiesOnTheWay(CountedAfter(ready.GetTask(), std::make_shared<int>(0)));
    // Does nothing in the first pass, where the outcome is already set; in the second it runs both
    // coroutines to their end.
    ready.SetValue();
    EXPECT_EQ(copies.Get(), 0) << (endsLater ? "ended after the await" : "ended before it");
  }
}

// Global because a resumer is a plain function pointer and cannot capture anything.
std::vector<Action> handedOver;

void HandOver(Action rest) {
  handedOver.push_back(std::move(rest));
}

TEST(Task, HandsItsAwaitersToAResumerOnlyWhenThereAreAny) {
  const CompletionSource<int> early;
  early.SetValue(1, HandOver);
  EXPECT_TRUE(handedOver.empty());
  EXPECT_EQ(PlusOne(early.GetTask()).Get(), 2);

  const CompletionSource<int> awaited;
  const auto first = PlusOne(awaited.GetTask());
  const auto second = PlusOne(awaited.GetTask());
  awaited.SetError(MakeError(ErrorKind::Io, "cut"), HandOver);
  ASSERT_EQ(handedOver.size(), 1);
  // The awaited task is done by now, but its awaiters run only with the action that was handed
  // over.
  EXPECT_FALSE(first.IsDone() || second.IsDone());
  // The exchange empties the global list before the action runs, so nothing is left in it for
  // later use.
  std::exchange(handedOver, {}).front()();
  EXPECT_EQ(MessageOf(first.Failure()), "cut");
  EXPECT_EQ(MessageOf(second.Failure()), "cut");
}

TEST(Task, LogsAForgottenErrorButNoCancellation) {
  const test::LogCapture log;
  PlusOne(FailedTask<int>(MakeCancellation())).Forget();
  PlusOne(FailedTask<int>(MakeError(ErrorKind::Io, "outer", MakeError(ErrorKind::Format, "inner")))).Forget();
  EXPECT_THAT(log.Lines(), ElementsAre("Io: outer ---> Format: inner"));
}

TEST(Task, ReturnsToTheMainThreadAlsoWhenItFails) {
  const auto run = []() -> Task<std::vector<bool>> {
    std::vector<bool> onMain;
    try {
      co_await OnMainThread(RunOnWorker([] { throw Error(ErrorKind::Io, "full"); }));
    } catch (const Error&) {
      onMain.push_back(IsMainThread());
    }
    co_await InCallerContext(RunOnWorker([] {}));
    onMain.push_back(IsMainThread());
    co_await WorkerThread();
    // Called on a worker, so it does not go back to the main thread, hence the one false in the
    // expected list.
    co_await InCallerContext(RunOnWorker([] {}));
    onMain.push_back(IsMainThread());
    co_await MainThread();
    onMain.push_back(IsMainThread());
    co_return onMain;
  };
  EXPECT_THAT(Await(run()), ElementsAre(true, true, false, true));
}

TEST(Task, LongChainsCompleteAndAreAbandonedWithoutGrowingTheStack) {
  for (const bool complete : {true, false}) {
    const CompletionSource<int> source;
    auto last = source.GetTask();
    for (int link = 0; link < 100'000; ++link) last = PlusOne(last);
    // Leaving the scope here destroys the only source, which abandons all 100,000 coroutines, each
    // through the one before it.
    if (!complete) continue;
    source.SetValue(0);
    EXPECT_EQ(last.Get(), 100'000);
  }
}

TEST(Task, DestroysACoroutineThatNothingCanResume) {
  const auto held = std::make_shared<int>();
  std::optional<CompletionSource<>> source(std::in_place);
  const auto task = HoldWhileWaiting(held, source->GetTask());
  EXPECT_EQ(held.use_count(), 2);
  // The frame holds the awaited state, which in turn holds the right to resume the frame.
  // Abandoning the state breaks that cycle and frees the frame.
  source.reset();
  EXPECT_EQ(held.use_count(), 1);
  EXPECT_FALSE(task.IsDone());
}

TEST(Task, WhenAllWaitsForTheSlowestBeforeItFails) {
  const CompletionSource<int> slow;
  // The first task has failed already, yet the whole must stay open until the slow one ends. The
  // list order then picks "first" over the later cancellation.
  const auto all = WhenAll(FailedTask(MakeError(ErrorKind::Io, "first")), slow.GetTask());
  EXPECT_FALSE(all.IsDone());
  slow.SetCancelled();
  EXPECT_EQ(MessageOf(all.Failure()), "first");
}

TEST(SerialQueue, RunsWorkInOrderAndOneAtATime) {
  const SerialQueue queue;
  int next = 0;
  std::vector<Task<int>> turns;
  // The counter has neither lock nor atomic: only the queue keeps the increments apart, and its
  // order makes turn 5 return 5.
  for (int turn = 0; turn < 1000; ++turn) turns.push_back(RunOn(queue, [&next] { return next++; }));
  Await(WhenAll(turns));
  for (int turn = 0; turn < 1000; ++turn) EXPECT_EQ(turns[turn].Get(), turn);
}

TEST(Clock, FiresChainedDelaysAtTheirOwnTimes) {
  ManualClock clock;
  const auto run = [](Duration start) -> Task<std::vector<Duration>> {
    std::vector<Duration> times;
    for (const auto wait : {1s, 2s, 4s}) {
      co_await Delay(wait);
      times.push_back(Clock::Now() - start);
    }
    co_return times;
  };
  const auto task = run(Clock::Now());
  Timer cancelled(2s, [] { ADD_FAILURE() << "fired"; });
  cancelled = {};

  // The delays end at 1s, 1s + 2s = 3s and 3s + 4s = 7s, so one nanosecond is left on the last.
  clock.Advance(7s - 1ns);
  EXPECT_FALSE(task.IsDone());
  EXPECT_TRUE(clock.HasTimerIn(1ns));
  // Goes far past the last delay, which must still see 7s and not the time the advance ends at.
  clock.Advance(1h);
  EXPECT_THAT(task.Get(), ElementsAre(1s, 3s, 7s));
}

TEST(Clock, DelaysEndOnTheRunningClockOrWhenStopped) {
  const std::stop_source stop;
  const auto endless = Delay(Duration::max(), stop.get_token());
  Await(Delay(1ms));
  stop.request_stop();
  // Settled ends without an error even for a cancelled task, so the wait itself does not throw.
  Await(Settled(endless));
  EXPECT_TRUE(endless.IsCancelled());
}

TEST(Shutdown, DropsAllPendingWorkAndLeavesAllAsNew) {
  static AppStatic<std::shared_ptr<int>> state;
  const auto held = std::make_shared<int>();
  const CompletionSource<> late;
  *state = held;
  HoldWhileWaiting(held, late.GetTask()).Forget();
  HoldWhileWaiting(held, Delay(1h)).Forget();
  PostToMainThread([held] { ADD_FAILURE() << "ran"; });
  // Takes the pointer as a parameter, since captures live in the lambda and not in the coroutine's
  // frame. It never becomes null, so the loop posts itself again until shutdown drops it.
  const auto spin = [](std::shared_ptr<int> held) -> Task<> {
    while (held) co_await WorkerThread();
  };
  spin(held).Forget();

  ShutDownAsync();
  // The static, the three coroutines and the main thread's queued work have all let go, leaving
  // the test's own reference.
  EXPECT_EQ(held.use_count(), 1);
  // The source outlives the shutdown, and setting it must not resume the coroutine that was
  // destroyed.
  late.SetValue();
  EXPECT_EQ(*state, nullptr);
  EXPECT_EQ(Await(RunOnWorker([] { return 7; })), 7);
}

}  // namespace
}  // namespace quillmoor
