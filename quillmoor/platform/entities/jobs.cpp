#include "quillmoor/platform/entities/jobs.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <deque>
#include <span>
#include <thread>
#include <utility>
#include <vector>

#include "quillmoor/platform/async/threads.h"
#include "quillmoor/platform/base/app_static.h"
#include "quillmoor/platform/base/log.h"
#include "quillmoor/platform/base/mutex.h"

namespace quillmoor::entities {
namespace {

constexpr std::size_t kSlotsAddedAtOnce = 256;
// How many jobs may run batch by batch behind one.
constexpr std::size_t kMaxFollowers = 3;

struct Job;

// Enters a job in the list of those that wait for another. It lies in the waiting job, so waiting allocates nothing.
struct Link {
  Job* Waiter = nullptr;
  Link* Next = nullptr;
};

// All but `NextIndex` is changed only under the scheduler's lock.
struct Job {
  explicit Job(std::size_t slot) : Slot(slot) {}

  // Each follower's batch after the same batch of the job, so that a failed batch ends only itself.
  void RunBatches() {
    for (std::size_t begin; (begin = NextIndex.fetch_add(Work.BatchSize, std::memory_order_relaxed)) < Work.Count;) {
      const std::size_t end = std::min(begin + Work.BatchSize, Work.Count);
      LogFailureOf([&] { Work.Run(Work.Captures, begin, end); });
      for (const auto& follower : std::span(Followers).first(FollowerCount)) {
        LogFailureOf([&] { follower.Run(follower.Captures, begin, end); });
      }
    }
  }

  // Before the first batch is taken: a worker reads the followers once it has joined, under the lock.
  bool CanLead(const detail::JobWork& work) const {
    return Runners == 0 && FollowerCount < kMaxFollowers && work.Count == Work.Count &&
           BatchSizeFor(work) == Work.BatchSize;
  }

  static std::size_t BatchSizeFor(const detail::JobWork& work) {
    return std::max<std::size_t>(std::min(work.BatchSize, work.Count), 1);
  }

  const std::size_t Slot;
  std::uint64_t Serial = 0;  // 0 while the slot is free
  detail::JobWork Work;
  std::array<detail::JobWork, kMaxFollowers> Followers;
  std::size_t FollowerCount = 0;
  std::atomic<std::size_t> NextIndex = 0;
  std::array<Link, 2> Links;
  Link* Waiters = nullptr;
  std::size_t Prerequisites = 0;
  int Runners = 0;
  bool Awaited = false;
};

}  // namespace

class detail::JobScheduler {
 public:
  JobScheduler() { StartWorkers(WorkerCount()); }
  ~JobScheduler() { StopWorkers(); }

  void StartWorkers(unsigned count) {
    const Lock lock(_mutex);
    _stopping = false;
    while (_workers.size() < count) _workers.emplace_back([this] { Serve(); });
  }

  // The workers leave only when nothing is left to run.
  void StopWorkers() {
    std::vector<std::jthread> workers;
    const Lock lock(_mutex);
    _stopping = true;
    workers.swap(_workers);
    _workArrived.notify_all();
  }

  JobHandle Schedule(const JobWork& work, JobHandle dependency) {
    const Lock lock(_mutex);
    return Add(work, {Unfinished(dependency)});
  }

  JobHandle ScheduleBehind(const JobWork& work, JobHandle leader) {
    const Lock lock(_mutex);
    Job* const job = Unfinished(leader);
    if (!job || !job->CanLead(work)) return Add(work, {job});
    job->Followers[job->FollowerCount++] = work;
    return leader;
  }

  JobHandle Combine(JobHandle first, JobHandle second) {
    const Lock lock(_mutex);
    if (!Unfinished(first)) return second;
    if (!Unfinished(second)) return first;
    return Add({}, {Unfinished(first), Unfinished(second)});
  }

  bool IsCompleted(JobHandle handle) {
    const Lock lock(_mutex);
    return !Unfinished(handle);
  }

  void Complete(JobHandle handle) {
    Lock lock(_mutex);
    while (Job* const job = Unfinished(handle)) {
      job->Awaited = true;
      lock.Wait(_jobFinished);
    }
  }

 private:
  Job* Unfinished(JobHandle handle) QM_REQUIRES(_mutex) {
    if (handle._serial == 0 || handle._slot >= _slots.size()) return nullptr;
    Job& job = _slots[handle._slot];
    return job.Serial == handle._serial ? &job : nullptr;
  }

  Job& TakeFreeSlot() QM_REQUIRES(_mutex) {
    if (_free.empty()) {
      _free.reserve(_slots.size() + kSlotsAddedAtOnce);
      _ready.reserve(_free.capacity());
      while (_free.size() < kSlotsAddedAtOnce) _free.push_back(&_slots.emplace_back(_slots.size()));
    }
    Job& job = *_free.back();
    _free.pop_back();
    return job;
  }

  JobHandle Add(const JobWork& work, std::array<Job*, 2> prerequisites) QM_REQUIRES(_mutex) {
    Job& job = TakeFreeSlot();
    job.Serial = ++_latestSerial;
    job.Work = work;
    job.Work.BatchSize = Job::BatchSizeFor(work);
    job.FollowerCount = 0;
    job.NextIndex = 0;
    for (Job* const prerequisite : prerequisites) {
      if (!prerequisite) continue;
      Link& link = job.Links[job.Prerequisites++];
      link = {&job, std::exchange(prerequisite->Waiters, &link)};
    }
    if (job.Prerequisites == 0) MakeReady(job);
    return {job.Slot, job.Serial};
  }

  void MakeReady(Job& job) QM_REQUIRES(_mutex) {
    // A mere combination takes no time, and others wait for it.
    _ready.insert(job.Work.Count == 0 ? _ready.begin() : _ready.end(), &job);
    if (job.Work.Count > job.Work.BatchSize) {
      _workArrived.notify_all();
    } else {
      _workArrived.notify_one();
    }
  }

  void Finish(Job& job) QM_REQUIRES(_mutex) {
    for (Link* link = std::exchange(job.Waiters, nullptr); link; link = link->Next) {
      if (--link->Waiter->Prerequisites == 0) MakeReady(*link->Waiter);
    }
    job.Serial = 0;
    _free.push_back(&job);
    if (std::exchange(job.Awaited, false)) _jobFinished.notify_all();
  }

  // Leaves the job whose batches are all taken, and joins the next. Null tells the worker to end.
  Job* Exchange(Job* exhausted) {
    Lock lock(_mutex);
    if (exhausted) {
      std::erase(_ready, exhausted);
      if (--exhausted->Runners == 0) Finish(*exhausted);
    }
    while (_ready.empty() && !_stopping) lock.Wait(_workArrived);
    if (_ready.empty()) return nullptr;
    // The job with the fewest workers, so that jobs which are ready together run together.
    Job* const job = *std::ranges::min_element(_ready, {}, &Job::Runners);
    ++job->Runners;
    return job;
  }

  void Serve() {
    for (Job* job = nullptr; (job = Exchange(job));) job->RunBatches();
  }

  Mutex _mutex;
  std::condition_variable _workArrived;
  std::condition_variable _jobFinished;
  std::deque<Job> _slots QM_GUARDED_BY(_mutex);
  std::vector<Job*> _free QM_GUARDED_BY(_mutex);
  std::vector<Job*> _ready QM_GUARDED_BY(_mutex);
  std::uint64_t _latestSerial QM_GUARDED_BY(_mutex) = 0;
  bool _stopping QM_GUARDED_BY(_mutex) = false;
  std::vector<std::jthread> _workers QM_GUARDED_BY(_mutex);
};

namespace {

AppStatic<detail::JobScheduler> scheduler;

}  // namespace

JobHandle JobHandle::Combine(JobHandle first, JobHandle second) {
  if (first._serial == 0 || first == second) return second;
  return second._serial == 0 ? first : scheduler->Combine(first, second);
}

JobHandle JobHandle::Combine(std::span<const JobHandle> handles) {
  JobHandle all;
  for (const auto handle : handles) all = Combine(all, handle);
  return all;
}

bool JobHandle::IsCompleted() const {
  return _serial == 0 || scheduler->IsCompleted(*this);
}

void JobHandle::Complete() const {
  if (_serial != 0) scheduler->Complete(*this);
}

JobHandle detail::Schedule(const JobWork& work, JobHandle dependency) {
  return work.Count == 0 ? dependency : scheduler->Schedule(work, dependency);
}

JobHandle detail::ScheduleBehind(const JobWork& work, JobHandle leader) {
  return work.Count == 0 ? leader : scheduler->ScheduleBehind(work, leader);
}

void SetJobWorkerCount(unsigned count) {
  scheduler->StopWorkers();
  scheduler->StartWorkers(std::max(count, 1u));
}

}  // namespace quillmoor::entities
