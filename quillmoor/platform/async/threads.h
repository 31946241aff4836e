#pragma once

#include <memory>

#include "quillmoor/platform/base/action.h"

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
unsigned WorkerCount();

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
