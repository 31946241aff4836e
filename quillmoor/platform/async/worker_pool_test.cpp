#include "quillmoor/platform/async/worker_pool.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <unistd.h>

#include "quillmoor/platform/async/blocking.h"
#include "quillmoor/platform/async/threads.h"
#include "quillmoor/platform/base/action.h"
#include "testing/platform/wait.h"

namespace quillmoor {
namespace {

using namespace std::chrono_literals;
using test::WaitUntil;
using testing::Each;

// Whether the thread waits on a lock or a signal, which for an idle worker of a pool that nobody else posts to means
// that it waits for work.
bool Sleeps(pid_t thread) {
  std::string where;
  std::getline(std::ifstream(fmt::format("/proc/self/task/{}/wchan", thread)), where);
  return where.find("futex") != std::string::npos;
}

TEST(Workers, WorkThatComesOnePieceAtATimeRunsOnTheWorkerThatWentIdleLast) {
  constexpr int kPieces = 50;
  constexpr unsigned kWorkers = 4;
  detail::WorkerPool<Action> pool(kWorkers);
  // Every worker has started and gone idle.
  std::vector<pid_t> workers(kWorkers);
  std::atomic<unsigned> started = 0;
  for (auto& worker : workers) {
    pool.Post([&] {
      worker = gettid();
      ++started;
      while (started < kWorkers) std::this_thread::yield();
    });
  }
  WaitUntil([&] { return started == kWorkers && std::ranges::all_of(workers, Sleeps); }, [] {});

  std::vector<pid_t> ranOn(kPieces);
  std::atomic<int> ran = 0;
  for (int piece = 0; piece < kPieces; ++piece) {
    pool.Post([&, piece] {
      ranOn[piece] = gettid();
      ran = piece + 1;
      ran.notify_one();
    });
    ran.wait(piece);
    // Until the worker has gone idle again, as it has by the time the reply to its last piece comes.
    WaitUntil([&] { return Sleeps(ranOn[piece]); }, [] {});
  }
  EXPECT_THAT(ranOn, Each(ranOn.front()));
}

TEST(Workers, PiecesPostedTogetherRunSideBySideOnEveryWorker) {
  std::atomic<unsigned> arrived = 0, metAll = 0, done = 0;
  for (unsigned piece = 0; piece < WorkerCount(); ++piece) {
    PostToWorker([&] {
      ++arrived;
      metAll += test::HoldsWithin(10s, [&] { return arrived == WorkerCount(); });
      ++done;
      done.notify_one();
    });
  }
  for (unsigned count = 0; (count = done) < WorkerCount();) done.wait(count);
  EXPECT_EQ(metAll, WorkerCount());
}

// Pieces that each wait, as `BlockOn` does, until every other has begun: more of them than the pool has workers.
TEST(WorkerPool, WorkersThatWaitOnOtherWorkLetOthersIn) {
  struct Case {
    unsigned Workers;
    int Waiting;
  };
  for (const auto [workers, waiting] : {Case{8, 9}, Case{4, 16}, Case{1, 3}}) {
    std::atomic<int> begun = 0;
    std::vector<std::shared_ptr<BlockingWait>> waits;
    for (int piece = 0; piece < waiting; ++piece) waits.push_back(std::make_shared<BlockingWait>());
    detail::WorkerPool<Action> pool(workers);
    for (const auto& wait : waits) {
      pool.Post([&, wait] {
        ++begun;
        wait->Wait();
      });
    }
    // Bounded, so that pieces that never begin fail the test instead of hanging it.
    EXPECT_TRUE(test::HoldsWithin(20s, [&] { return begun == waiting; })) << workers << " workers";
    for (const auto& wait : waits) wait->End();
  }
}

// More pieces wait than the pool has threads, each on work posted after it: side by side, each on a piece of its own,
// and nested, each on the piece that it posts. Every wait either ends or fails at once, so every piece finishes, and
// the threads hired for the waits leave.
TEST(WorkerPool, WaitsPastThePoolsThreadsFailAtOnceAndLeaveNoWorkUnrun) {
  constexpr unsigned kWorkers = 4;
  constexpr int kPieces = detail::WorkerPool<Action>::kMostThreads + 44;
  struct Outcome {
    std::atomic<int> Finished = 0, Refused = 0;
  };
  // Waits on the wait, and counts a refusal; false for one.
  const auto waitOn = [](BlockingWait& wait, Outcome& outcome) {
    const auto kind = test::KindThrownBy([&] { wait.Wait(); });
    if (kind) EXPECT_EQ(kind, ErrorKind::InvalidOperation);
    outcome.Refused += kind.has_value();
  };
  const auto sideBySide = [&](detail::WorkerPool<Action>& pool, Outcome& outcome, std::vector<BlockingWait>& waits) {
    for (auto& wait : waits) {
      pool.Post([&] {
        waitOn(wait, outcome);
        ++outcome.Finished;
      });
    }
    for (auto& wait : waits) pool.Post([&wait] { wait.End(); });
  };
  // Each piece posts the next and waits for it.
  std::function<void(detail::WorkerPool<Action>&, Outcome&, std::vector<BlockingWait>&, int)> piece =
      [&](detail::WorkerPool<Action>& pool, Outcome& outcome, std::vector<BlockingWait>& waits, int depth) {
        if (depth + 1 < kPieces) {
          pool.Post([&, depth] {
            piece(pool, outcome, waits, depth + 1);
            waits[depth].End();
          });
          waitOn(waits[depth], outcome);
        }
        ++outcome.Finished;
      };
  const auto nested = [&](detail::WorkerPool<Action>& pool, Outcome& outcome, std::vector<BlockingWait>& waits) {
    pool.Post([&] { piece(pool, outcome, waits, 0); });
  };
  using Shape = std::function<void(detail::WorkerPool<Action>&, Outcome&, std::vector<BlockingWait>&)>;
  for (const auto& [name, shape] : {std::pair<const char*, Shape>{"side by side", sideBySide}, {"nested", nested}}) {
    SCOPED_TRACE(name);
    Outcome outcome;
    std::vector<BlockingWait> waits(kPieces);
    detail::WorkerPool<Action> pool(kWorkers);
    shape(pool, outcome, waits);
    test::WaitUntil([&] { return outcome.Finished == kPieces; }, [] {});
    EXPECT_GT(outcome.Refused, 0);
    test::WaitUntil([&] { return pool.Threads() == kWorkers; }, [] {});
  }
}

TEST(WorkerPool, EndsOnlyOnceEveryWorkerHasRunWhatWasQueued) {
  std::atomic<int> ran = 0;
  {
    detail::WorkerPool<Action> pool(4);
    for (int piece = 0; piece < 100; ++piece) pool.Post([&ran] { ++ran; });
  }
  EXPECT_EQ(ran, 100);
  // Idle workers, too, wake to end.
  detail::WorkerPool<Action> idle(4);
  std::this_thread::sleep_for(10ms);
}

}  // namespace
}  // namespace quillmoor
