#pragma once

#include <future>

#include "quillmoor/platform/async/task.h"

namespace quillmoor {

// Blocks until the task is done, and gives its value or throws its error; an abandoned task counts as cancelled. For
// the few operations that must be synchronous: the task must not need the calling thread in order to complete.
template <class T>
T BlockOn(const Task<T>& task) {
  // Deep in a chain of awaiters the callback would be put off until this call has returned.
  if (task.IsDone()) return task.Get();
  // Abandoning the task destroys the callback with its promise, which also ends the wait.
  std::promise<void> ended;
  const auto waiting = ended.get_future();
  task.OnDone([ended = std::move(ended)](const Task<T>&) mutable { ended.set_value(); });
  waiting.wait();
  if (!task.IsDone()) std::rethrow_exception(MakeCancellation());
  return task.Get();
}

}  // namespace quillmoor
