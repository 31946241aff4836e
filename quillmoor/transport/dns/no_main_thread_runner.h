#pragma once

#include <condition_variable>
#include <deque>
#include <thread>

#include "quillmoor/platform/async/task.h"
#include "quillmoor/platform/base/mutex.h"

namespace quillmoor::transport {

// One thread of its own for calls that block for long, so that they hold up neither the main thread nor the worker
// pool. It runs them one at a time, in the order queued. Any thread may queue work.
class NoMainThreadRunner {
 public:
  static NoMainThreadRunner& Instance();

  ~NoMainThreadRunner() { Stop(); }

  // Starts the thread, once. Work waits until then.
  void Init();

  // Waits for the work that is running. The tasks of work that has not begun, or is queued later, are abandoned.
  void Stop();

  // Completes on a pool worker, so that whoever awaits it does not delay the next call.
  template <class F>
  Task<std::invoke_result_t<F&>> RunAsync(F func) {
    const CompletionSource<std::invoke_result_t<F&>> result;
    Queue([result, func = std::move(func)]() mutable {
      try {
        PostToWorker([result, value = func()]() mutable { result.SetValue(std::move(value)); });
      } catch (...) {
        PostToWorker([result, error = std::current_exception()] { result.SetError(error); });
      }
    });
    return result.GetTask();
  }

 private:
  void Queue(Action work);

  // Waits for work; empty once stopped.
  Action TakeNext();

  Mutex _mutex;
  std::condition_variable _taskAvailable;
  std::deque<Action> _taskQueue QM_GUARDED_BY(_mutex);
  bool _isRunning QM_GUARDED_BY(_mutex) = true;
  std::jthread _workerThread QM_GUARDED_BY(_mutex);
};

}  // namespace quillmoor::transport
