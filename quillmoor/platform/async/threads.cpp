#include "quillmoor/platform/async/threads.h"

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

#include <boost/asio/post.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/thread_pool.hpp>

#include "quillmoor/platform/async/task.h"
#include "quillmoor/platform/async/timers.h"
#include "quillmoor/platform/base/app_static.h"
#include "quillmoor/platform/base/log.h"
#include "quillmoor/platform/base/mutex.h"

namespace quillmoor {
namespace {

std::atomic<std::thread::id> mainThread;
std::atomic<bool> shuttingDown = false;

// Never destroyed: an idle pool needs no ending, and a foreign thread may post until the process is gone.
struct Queues {
  boost::asio::thread_pool Pool{WorkerCount()};
  std::atomic<int> Unfinished = 0;
  Guarded<std::vector<Action>> Main;
};

Queues& TheQueues() {
  static auto* const queues = new Queues;
  return *queues;
}

template <class Executor>
void PostTo(const Executor& executor, Action work) {
  ++TheQueues().Unfinished;
  boost::asio::post(executor, [work = std::move(work), dropped = shuttingDown.load()]() mutable {
    if (!dropped && !shuttingDown) LogFailureOf(work);
    work = {};
    if (--TheQueues().Unfinished == 0 && shuttingDown) TheQueues().Unfinished.notify_all();
  });
}

void WaitForWorkers() {
  auto& unfinished = TheQueues().Unfinished;
  while (const int count = unfinished) unfinished.wait(count);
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
  PostTo(TheQueues().Pool.get_executor(), std::move(work));
}

unsigned WorkerCount() {
  // Asking the system reads a file each time, and the network thread asks for each batch of replies.
  static const unsigned count = std::clamp(std::thread::hardware_concurrency(), 4u, 8u);
  return count;
}

struct SerialQueue::Strand {
  boost::asio::strand<boost::asio::thread_pool::executor_type> Executor{TheQueues().Pool.get_executor()};
};

SerialQueue::SerialQueue() : _strand(std::make_shared<Strand>()) {}

void SerialQueue::Post(Action work) const {
  // The work may destroy this queue before the post has returned.
  const auto strand = _strand;
  PostTo(strand->Executor, std::move(work));
}

void ShutDownAsync() {
  shuttingDown = true;
  DropPendingWork();
  ResetAppStatics();
  // The statics' own threads have ended by now, but may have posted until then.
  DropPendingWork();
  ResetAppStatics();
  shuttingDown = false;
}

}  // namespace quillmoor
