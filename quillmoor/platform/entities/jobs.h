#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <span>
#include <type_traits>

// Jobs: loops that run in parallel on the job workers, each after the jobs it depends on. Any thread may schedule, but
// a job must not wait for another. Scheduling allocates nothing. What a job throws is logged and ends only that batch.
//
// The job workers are not the pool of `PostToWorker`, where a frame would have to queue behind a slow disk.

namespace quillmoor::entities {
namespace detail {

class JobScheduler;

struct JobWork {
  alignas(std::max_align_t) std::byte Captures[192];
  void (*Run)(const void* captures, std::size_t begin, std::size_t end) = nullptr;
  std::size_t Count = 0;
  std::size_t BatchSize = 1;
};

}  // namespace detail

// Stands for a job together with all that it depends on. The default handle is complete from the start.
class JobHandle {
 public:
  JobHandle() = default;

  static JobHandle Combine(JobHandle first, JobHandle second);
  static JobHandle Combine(std::span<const JobHandle> handles);

  bool IsCompleted() const;

  // Blocks until the job is done. The caller then sees all that the job wrote.
  void Complete() const;

  bool operator==(const JobHandle&) const = default;

 private:
  friend detail::JobScheduler;
  JobHandle(std::size_t slot, std::uint64_t serial) : _slot(slot), _serial(serial) {}

  std::size_t _slot = 0;
  std::uint64_t _serial = 0;
};

namespace detail {

JobHandle Schedule(const JobWork& work, JobHandle dependency);

// Like `Schedule` after `leader`, except where the leader has not begun and covers the same batches: then the work
// joins it, each of its batches running right after the leader's batch of the same range, while that range's data is
// still in the cache, and the leader's handle stands for both. The caller vouches that a batch of the work needs no
// more of the leader than the same batch.
JobHandle ScheduleBehind(const JobWork& work, JobHandle leader);

template <class F>
JobWork Erase(std::size_t count, std::size_t batchSize, const F& work) {
  static_assert(std::is_trivially_copyable_v<F> && sizeof(F) <= sizeof(JobWork::Captures) &&
                    alignof(F) <= alignof(std::max_align_t),
                "A job holds a few plain values, and points to anything bigger");
  JobWork erased{.Count = count, .BatchSize = batchSize};
  new (erased.Captures) F(work);
  erased.Run = [](const void* captures, std::size_t begin, std::size_t end) {
    (*static_cast<const F*>(captures))(begin, end);
  };
  return erased;
}

}  // namespace detail

// Calls `work(begin, end)` for batches that together cover 0 to `count`, several at a time.
template <class F>
JobHandle ScheduleParallelFor(std::size_t count, std::size_t batchSize, const F& work, JobHandle dependency = {}) {
  return detail::Schedule(detail::Erase(count, batchSize, work), dependency);
}

// Finishes every job, then goes on with this many workers, at least one. There are `WorkerCount()` to begin with.
// Main thread only.
void SetJobWorkerCount(unsigned count);

}  // namespace quillmoor::entities
