/*
 * Runs queued work on one thread, which `Init` starts and which takes from the front of the queue
 * until `Stop`. One mutex guards the queue, the running flag and the thread handle. The flag never
 * returns to true, so a stopped runner cannot be started again.
 */
#include "quillmoor/transport/dns/no_main_thread_runner.h"

#include "quillmoor/platform/base/app_static.h"
#include "quillmoor/platform/base/log.h"

namespace quillmoor::transport {

NoMainThreadRunner& NoMainThreadRunner::Instance() {
  static AppStatic<NoMainThreadRunner> instance;
  return *instance;
}

void NoMainThreadRunner::Init() {
  const Lock lock(_mutex);
  if (!_isRunning || _workerThread.joinable()) return;
  _workerThread = std::jthread([this] {
    while (const auto work = TakeNext()) LogFailureOf(work);
  });
}

void NoMainThreadRunner::Stop() {
  // Declared before the lock, so that the thread is joined and the work dropped outside it.
  std::deque<Action> dropped;
  std::jthread ending;
  const Lock lock(_mutex);
  _isRunning = false;
  dropped.swap(_taskQueue);
  ending.swap(_workerThread);
  _taskAvailable.notify_all();
}

void NoMainThreadRunner::Queue(Action work) {
  const Lock lock(_mutex);
  if (_isRunning) _taskQueue.push_back(std::move(work));
  _taskAvailable.notify_one();
}

Action NoMainThreadRunner::TakeNext() {
  Lock lock(_mutex);
  while (_isRunning && _taskQueue.empty()) lock.Wait(_taskAvailable);
  // Checked before the queue is touched, since `Stop` wakes this wait with nothing queued. The
  // empty action ends the loop in `Init`.
  if (!_isRunning) return {};
  auto work = std::move(_taskQueue.front());
  _taskQueue.pop_front();
  return work;
}

}  // namespace quillmoor::transport
