#pragma once

#include <condition_variable>
#include <deque>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include "quillmoor/platform/base/mutex.h"

// The threads under `PostToWorker`; include threads.h.

namespace quillmoor::detail {

// Runs what is posted on a fixed set of threads, in the order posted. Idle workers wait in a last-in, first-out list,
// and posted work wakes the one that went idle last: its cache is the warmest, and work that comes one piece at a time
// all runs on one worker. Each post wakes an idle worker if there is one, so work never waits while a worker sleeps,
// and pieces posted together wake as many workers as there are pieces. Any thread may post.
template <class Work>
class WorkerPool {
 public:
  explicit WorkerPool(unsigned workers) : _sleepers(workers) {
    _idle.reserve(workers);
    _workers.reserve(workers);
    for (auto& sleeper : _sleepers) _workers.emplace_back([this, &sleeper] { Serve(sleeper); });
  }

  // Wakes every worker, which runs what is left and ends, and waits for them.
  ~WorkerPool() {
    {
      const Lock lock(_mutex);
      _stopping = true;
      for (Sleeper* sleeper : std::exchange(_idle, {})) Wake(*sleeper);
    }
    for (auto& worker : _workers) worker.join();
  }

  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  void Post(Work work) {
    Sleeper* woken = nullptr;
    {
      const Lock lock(_mutex);
      _queue.push_back(std::move(work));
      if (_idle.empty()) return;
      woken = _idle.back();
      _idle.pop_back();
      woken->Woken = true;
    }
    // Outside the lock, which the worker takes as soon as it wakes. A sleeper lives as long as the pool.
    woken->Signal.notify_one();
  }

 private:
  // A worker's own signal, so that a post wakes the one it chose.
  struct Sleeper {
    std::condition_variable Signal;
    bool Woken = false;  // under the pool's lock
  };

  static void Wake(Sleeper& sleeper) {
    sleeper.Woken = true;
    sleeper.Signal.notify_one();
  }

  void Serve(Sleeper& self) {
    while (auto work = Take(self)) (*work)();
  }

  // The next work, or nothing once the pool stops and all is done.
  std::optional<Work> Take(Sleeper& self) {
    Lock lock(_mutex);
    while (_queue.empty()) {
      if (_stopping) return std::nullopt;
      self.Woken = false;
      _idle.push_back(&self);
      // Another worker may take the work that this one was woken for; then it waits again, on top of the list.
      while (!self.Woken) lock.Wait(self.Signal);
    }
    std::optional<Work> work(std::move(_queue.front()));
    _queue.pop_front();
    return work;
  }

  Mutex _mutex;
  std::deque<Work> _queue QM_GUARDED_BY(_mutex);
  std::vector<Sleeper*> _idle QM_GUARDED_BY(_mutex);  // the one that went idle last at the back
  bool _stopping QM_GUARDED_BY(_mutex) = false;
  std::vector<Sleeper> _sleepers;
  std::vector<std::thread> _workers;
};

}  // namespace quillmoor::detail
