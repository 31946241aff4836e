#pragma once

#include <memory>

#include "quillmoor/platform/async/task.h"

namespace quillmoor {

// Blocks until the task is done, and gives its value or throws its error; an abandoned task counts as cancelled. For
// the few operations that must be synchronous: the task must not need the calling thread in order to complete. On a
// worker it is a `BlockingWait`: other work goes on while it waits, and it ends with a cancellation once the app begins
// to shut down.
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
