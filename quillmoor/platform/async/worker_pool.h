#pragma once

#include <condition_variable>
#include <deque>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include <pthread.h>

#include "quillmoor/platform/base/mutex.h"

// The threads under `PostToWorker`; include threads.h.

namespace quillmoor::detail {

// What a worker that waits on other work tells its pool, whatever the pool runs.
class BlockablePool {
 public:
  // The pool that the calling thread works for, or null on a thread that is no worker.
  static BlockablePool* OfThisThread() { return _ofThisThread; }

  // The calling worker waits on other work until `Unblock`, and counts as idle meanwhile. False, and nothing changes,
  // when `MostBlocked` workers wait already: the pool has no thread to spare for another.
  virtual bool Block() = 0;
  virtual void Unblock() = 0;
  virtual unsigned MostBlocked() const = 0;

 protected:
  ~BlockablePool() = default;
  static inline thread_local BlockablePool* _ofThisThread = nullptr;
};

// Runs what is posted on a set of threads, in the order posted, at most `workers` pieces at a time. Idle workers wait
// in a last-in, first-out list, and posted work wakes the one that went idle last: its cache is the warmest, and work
// that comes one piece at a time all runs on one worker. Each post wakes an idle worker while fewer than `workers` run,
// so work never waits while a worker could take it, and pieces posted together wake as many workers as there are
// pieces.
//
// A worker that blocks on other work (`Block`) counts as idle until it goes on, and the pool lets another in, with a
// new thread if none is idle. The pool has at most `kMostThreads` threads, and lets no more than all but `workers` of
// them block, so that `workers` threads are always there for what the blocked ones wait on: past that, `Block` refuses.
// A thread that finds nothing to do while more than `workers` threads do not block leaves, so threads hired for waits
// are gone once they are idle. Any thread may post.
template <class Work>
class WorkerPool final : public BlockablePool {
 public:
  static constexpr unsigned kMostThreads = 256;

  explicit WorkerPool(unsigned workers) : _workers(workers) {
    const Lock lock(_mutex);
    _idle.reserve(workers);
    for (unsigned worker = 0; worker < workers; ++worker) Hire();
  }

  // Wakes every worker, which runs what is left and ends, and waits for them.
  ~WorkerPool() {
    std::vector<std::thread> threads;
    {
      const Lock lock(_mutex);
      _stopping = true;
      for (Sleeper* sleeper : std::exchange(_idle, {})) Wake(*sleeper)->Signal.notify_one();
      for (auto& sleeper : _sleepers) {
        if (sleeper.Thread.joinable()) threads.push_back(std::move(sleeper.Thread));
      }
    }
    for (auto& thread : threads) thread.join();
  }

  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  // True when a worker was free to take the work at once; otherwise it waits for the first that frees.
  bool Post(Work work) {
    Sleeper* woken = nullptr;
    bool letIn = false;
    {
      const Lock lock(_mutex);
      _queue.push_back(std::move(work));
      letIn = LetOneIn(woken);
    }
    // Outside the lock, which the worker takes as soon as it wakes. A sleeper lives as long as the pool.
    if (woken) woken->Signal.notify_one();
    return letIn;
  }

  // Takes out of the queue the work that `chosen` picks, for the caller to destroy outside the lock.
  template <class Choice>
  std::vector<Work> TakeQueued(Choice chosen) {
    std::vector<Work> taken;
    std::deque<Work> kept;
    const Lock lock(_mutex);
    for (auto& work : _queue)
      (chosen(std::as_const(work)) ? taken.emplace_back() : kept.emplace_back()) = std::move(work);
    _queue.swap(kept);
    return taken;
  }

  bool Block() override {
    Sleeper* woken = nullptr;
    {
      const Lock lock(_mutex);
      if (_blocked >= MostBlocked()) return false;
      ++_blocked;
      --_running;
      if (!_queue.empty()) LetOneIn(woken);
    }
    if (woken) woken->Signal.notify_one();
    return true;
  }

  void Unblock() override {
    const Lock lock(_mutex);
    --_blocked;
    ++_running;
  }

  unsigned MostBlocked() const override { return kMostThreads - _workers; }

  // The threads that have not left, blocked or not.
  unsigned Threads() const {
    const Lock lock(_mutex);
    return _hired;
  }

 private:
  // A worker's own signal, so that a post wakes the one it chose. A thread that leaves hands its sleeper to the next
  // one hired.
  struct Sleeper {
    std::condition_variable Signal;
    bool Woken = false;  // under the pool's lock
    std::thread Thread;  // under the pool's lock
  };

  // A woken worker counts as running from here, so that pieces posted together each wake their own.
  Sleeper* Wake(Sleeper& sleeper) QM_REQUIRES(_mutex) {
    sleeper.Woken = true;
    ++_running;
    return &sleeper;
  }

  // Wakes the worker that went idle last, or starts a thread if none is idle, unless as many run as the pool has.
  // False when none was let in. The woken one is to be signalled outside the lock.
  bool LetOneIn(Sleeper*& woken) QM_REQUIRES(_mutex) {
    if (_running >= _workers || _stopping) return false;
    if (!_idle.empty()) {
      woken = Wake(*_idle.back());
      _idle.pop_back();
      return true;
    }
    // Never so while `Block` keeps its bound: fewer than `_workers` run, and at most all the others block.
    if (_hired >= kMostThreads) return false;
    Hire();
    return true;
  }

  // The new thread counts as running, and goes idle if it finds nothing to do.
  void Hire() QM_REQUIRES(_mutex) {
    ++_running;
    ++_hired;
    Sleeper* sleeper = nullptr;
    if (_spare.empty()) {
      sleeper = &_sleepers.emplace_back();
    } else {
      sleeper = _spare.back();
      _spare.pop_back();
    }
    sleeper->Thread = std::thread([this, sleeper] { Serve(*sleeper); });
  }

  // A thread takes the name of the one that starts it, which may be any that posts.
  void Serve(Sleeper& self) {
    pthread_setname_np(pthread_self(), "worker");
    _ofThisThread = this;
    while (auto work = Take(self)) (*work)();
  }

  // The next work, or nothing once the pool stops and all is done, or once the thread is to leave. A worker past the
  // count, which one that blocked made when it went on, goes idle instead, or leaves.
  std::optional<Work> Take(Sleeper& self) {
    Lock lock(_mutex);
    while (_queue.empty() || (_running > _workers && !_stopping)) {
      --_running;
      if (_stopping) return std::nullopt;
      if (_hired - _blocked > _workers) {
        Leave(self);
        return std::nullopt;
      }
      self.Woken = false;
      _idle.push_back(&self);
      // Another worker may take the work that this one was woken for; then it waits again, on top of the list.
      while (!self.Woken) lock.Wait(self.Signal);
    }
    std::optional<Work> work(std::move(_queue.front()));
    _queue.pop_front();
    return work;
  }

  // The thread touches nothing of the pool once it has let go of the lock, so nobody need wait for it to end.
  void Leave(Sleeper& self) QM_REQUIRES(_mutex) {
    --_hired;
    self.Thread.detach();
    _spare.push_back(&self);
  }

  const unsigned _workers;
  mutable Mutex _mutex;
  std::deque<Work> _queue QM_GUARDED_BY(_mutex);
  std::vector<Sleeper*> _idle QM_GUARDED_BY(_mutex);  // the one that went idle last at the back
  // Workers that run or are about to, not counting those that block.
  unsigned _running QM_GUARDED_BY(_mutex) = 0;
  unsigned _blocked QM_GUARDED_BY(_mutex) = 0;
  unsigned _hired QM_GUARDED_BY(_mutex) = 0;
  bool _stopping QM_GUARDED_BY(_mutex) = false;
  std::deque<Sleeper> _sleepers QM_GUARDED_BY(_mutex);
  std::vector<Sleeper*> _spare QM_GUARDED_BY(_mutex);  // of threads that left
};

}  // namespace quillmoor::detail
