#pragma once

#include <condition_variable>
#include <memory>

#include "quillmoor/platform/async/task.h"
#include "quillmoor/platform/base/action.h"
#include "quillmoor/platform/base/mutex.h"

// How a thread blocks until other work is done, for the few operations that must be synchronous. Any thread may.

namespace quillmoor {
namespace detail {

// Has every `BlockingWait` that waits on a worker give up, as the app begins to shut down. One that begins to wait
// later gives up at once for as long as the shutdown lasts.
void GiveUpEveryWait();

}  // namespace detail

// Blocks the calling thread until `End` is called on any thread, as `BlockOn` does. On a worker, what the worker
// would run next (`HandOnIfBlocked`) goes to others, and the pool lets another worker in for as long as this one
// waits, with a thread of its own if none is idle; such threads leave once they are idle. Of its 256 threads at most,
// the pool keeps `WorkerCount()` for the work that the waits wait on: a wait on a worker past the others fails at once,
// so whatever a wait waits on still runs. And the wait gives up once the app begins to shut down, so that quitting
// never waits on it.
class BlockingWait {
 public:
  BlockingWait() = default;
  BlockingWait(const BlockingWait&) = delete;
  BlockingWait& operator=(const BlockingWait&) = delete;

  // Once. True at once when `End` has been called already, false when it gave up. On a worker it throws an error of
  // kind InvalidOperation, and does not wait, when as many workers wait already as the pool may let block.
  bool Wait();
  void End();

 private:
  friend void detail::GiveUpEveryWait();
  void GiveUp();
  bool WaitForEnd();

  Mutex _mutex;
  std::condition_variable _signal;
  bool _ended QM_GUARDED_BY(_mutex) = false;
  bool _givenUp QM_GUARDED_BY(_mutex) = false;
};

// While it lives, a `BlockingWait` on the calling worker first runs `handOn`, which posts for another worker what this
// one would run after its current piece. The innermost one counts.
class HandOnIfBlocked {
 public:
  explicit HandOnIfBlocked(Action handOn);
  HandOnIfBlocked(const HandOnIfBlocked&) = delete;
  HandOnIfBlocked& operator=(const HandOnIfBlocked&) = delete;
  ~HandOnIfBlocked();

 private:
  friend class BlockingWait;
  Action _handOn;
  HandOnIfBlocked* const _outer;
};

// Blocks until the task is done, and gives its value or throws its error; an abandoned task counts as cancelled. The
// task must not need the calling thread in order to complete. On a worker it is a `BlockingWait`: other work goes on
// while it waits, it fails at once when the pool has no thread to spare for it, and it ends with a cancellation, not
// the task's value, once the app begins to shut down.
template <class T>
T BlockOn(const Task<T>& task) {
  // Deep in a chain of awaiters the callback would be put off until this call has returned.
  if (task.IsDone()) return task.Get();
  // Abandoning the task destroys the callback, which also ends the wait.
  const auto wait = std::make_shared<BlockingWait>();
  const auto end = [wait] { wait->End(); };
  task.OnDone([ending = RunOrDrop(end, end)](const Task<T>&) mutable { ending(); });
  if (!wait->Wait() || !task.IsDone()) std::rethrow_exception(MakeCancellation());
  return task.Get();
}

}  // namespace quillmoor
