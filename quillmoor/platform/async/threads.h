#pragma once

#include <memory>

#include "quillmoor/platform/base/action.h"
#include "quillmoor/platform/base/mutex.h"

// Where work runs: on the main thread, on the worker pool, or on a serial queue. Any thread may post. What posted work
// throws is logged, and work that has not begun when the app shuts down is dropped.

namespace quillmoor {

// Makes the calling thread the main thread.
void BindMainThread();
bool IsMainThread();

// The work runs in the next `RunMainThreadQueue`, in the order posted.
void PostToMainThread(Action work);

// Runs what was posted before this call. The engine calls it once a frame.
void RunMainThreadQueue();

void PostToWorker(Action work);

// Posts the work as `PostToWorker` does. True when a worker was free to take it at once; otherwise it waits for the
// first that frees.
bool PostedToFreeWorker(Action work);

// How many pieces of work run at a time. A worker that blocks in a `BlockingWait` (blocking.h) does not count.
unsigned WorkerCount();

// From the start of `ShutDownAsync` until it returns. Work that has not begun then is dropped.
bool IsShuttingDown();

// Runs work on the pool one piece at a time, in the order posted. Copies share one queue, and posted work outlives
// them.
class SerialQueue {
 public:
  SerialQueue();
  void Post(Action work) const;

 private:
  struct Strand;
  std::shared_ptr<Strand> _strand;
};

// Ends one run of the app, from the main thread: waits for the work that is running, drops queued work and timers,
// destroys the coroutines that are still suspended, and resets every AppStatic. Afterwards all is as new.
void ShutDownAsync();

}  // namespace quillmoor
