#include "quillmoor/platform/async/threads.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

#include <boost/asio/execution.hpp>
#include <boost/asio/execution_context.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/strand.hpp>

#include "quillmoor/platform/async/blocking.h"
#include "quillmoor/platform/async/task.h"
#include "quillmoor/platform/async/timers.h"
#include "quillmoor/platform/async/worker_pool.h"
#include "quillmoor/platform/base/app_static.h"
#include "quillmoor/platform/base/log.h"
#include "quillmoor/platform/base/mutex.h"

namespace quillmoor {
namespace {

std::atomic<std::thread::id> mainThread;
std::atomic<bool> shuttingDown = false;

void Finished();

// What a worker runs. Posted work counts as unfinished until it has run, and is dropped during a shutdown; a strand's
// turn always runs, since the strand waits for it.
struct Job {
  enum class Kind : std::uint8_t { Posted, PostedWhileShuttingDown, StrandTurn };

  void operator()() {
    if (Of == Kind::StrandTurn) return Work();
    if (Of == Kind::Posted && !shuttingDown) LogFailureOf(Work);
    Work = {};
    Finished();
  }

  Action Work;
  Kind Of = Kind::Posted;
};

Job Posted(Action work);

// Never destroyed: an idle pool needs no ending, and a foreign thread may post until the process is gone.
struct Queues {
  detail::WorkerPool<Job> Pool{WorkerCount()};
  // What the strands keep their state in.
  boost::asio::execution_context StrandContext;
  std::atomic<int> Unfinished = 0;
  Guarded<std::vector<Action>> Main;
};

Queues& TheQueues() {
  static auto* const queues = new Queues;
  return *queues;
}

Job Posted(Action work) {
  ++TheQueues().Unfinished;
  // The shutdown drops it at once, however busy the workers are.
  if (shuttingDown) TheQueues().Unfinished.notify_all();
  return {std::move(work), shuttingDown ? Job::Kind::PostedWhileShuttingDown : Job::Kind::Posted};
}

void Finished() {
  if (--TheQueues().Unfinished == 0 && shuttingDown) TheQueues().Unfinished.notify_all();
}

// How Asio's strands hand their turns to the pool.
struct PoolExecutor {
  boost::asio::execution_context& query(boost::asio::execution::context_t) const noexcept {
    return TheQueues().StrandContext;
  }
  static constexpr auto query(boost::asio::execution::blocking_t) noexcept {
    return boost::asio::execution::blocking.never;
  }
  PoolExecutor require(boost::asio::execution::blocking_t::never_t) const noexcept { return *this; }

  template <class F>
  void execute(F&& turn) const {
    TheQueues().Pool.Post({Action(std::forward<F>(turn)), Job::Kind::StrandTurn});
  }

  bool operator==(const PoolExecutor&) const noexcept = default;
};

// Dropped here rather than when a worker frees, which may be never: a worker may wait on what the work would give.
void DropQueuedWork() {
  auto dropped = TheQueues().Pool.TakeQueued([](const Job& job) { return job.Of != Job::Kind::StrandTurn; });
  for (auto& job : dropped) job();
}

void WaitForWorkers() {
  auto& unfinished = TheQueues().Unfinished;
  for (int count; (count = unfinished) != 0;) {
    DropQueuedWork();
    if ((count = unfinished) != 0) unfinished.wait(count);
  }
}

// Destroying work runs destructors, which may post more of it. The workers are asked last: one that drops what a
// foreign thread has just posted may be destroying a coroutine, which then no longer counts as suspended.
void DropPendingWork() {
  do {
    WaitForWorkers();
  } while (!TheQueues().Main.Exchange({}).empty() || detail::DropTimers() || detail::DestroySuspendedCoroutines() ||
           TheQueues().Unfinished != 0);
}

}  // namespace

void BindMainThread() {
  mainThread = std::this_thread::get_id();
}

bool IsMainThread() {
  return mainThread == std::this_thread::get_id();
}

void PostToMainThread(Action work) {
  TheQueues().Main.With([&](auto& queue) { queue.push_back(std::move(work)); });
}

void RunMainThreadQueue() {
  for (auto& queued : TheQueues().Main.Exchange({})) {
    const auto work = std::move(queued);
    LogFailureOf(work);
  }
}

void PostToWorker(Action work) {
  TheQueues().Pool.Post(Posted(std::move(work)));
}

bool PostedToFreeWorker(Action work) {
  return TheQueues().Pool.Post(Posted(std::move(work)));
}

unsigned WorkerCount() {
  // Asking the system reads a file each time, and the network thread asks for each batch of replies.
  static const unsigned count = std::clamp(std::thread::hardware_concurrency(), 4u, 8u);
  return count;
}

struct SerialQueue::Strand {
  boost::asio::strand<PoolExecutor> Executor{PoolExecutor{}};
};

SerialQueue::SerialQueue() : _strand(std::make_shared<Strand>()) {}

void SerialQueue::Post(Action work) const {
  // The work may destroy this queue before the post has returned.
  const auto strand = _strand;
  boost::asio::post(strand->Executor, Posted(std::move(work)));
}

bool IsShuttingDown() {
  return shuttingDown;
}

void ShutDownAsync() {
  shuttingDown = true;
  detail::GiveUpEveryWait();
  DropPendingWork();
  ResetAppStatics();
  // The statics' own threads have ended by now, but may have posted until then.
  DropPendingWork();
  ResetAppStatics();
  shuttingDown = false;
}

}  // namespace quillmoor
