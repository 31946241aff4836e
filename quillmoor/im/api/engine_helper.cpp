/*
 * Marks the way to the main thread as open, queues actions there, and writes trace lines to the
 * log at the level asked for.
 */
#include "quillmoor/im/api/engine_helper.h"

#include <atomic>

#include <unistd.h>

#include "quillmoor/platform/async/threads.h"
#include "quillmoor/platform/base/app_static.h"
#include "quillmoor/platform/base/log.h"

namespace quillmoor::im {
namespace {

// Atomic because any thread may read it while the main thread sets it.
AppStatic<std::atomic<bool>> isCaptured;

}  // namespace

void EngineHelper::CaptureSyncContext() {
  if (IsMainThread()) *isCaptured = true;
}

bool EngineHelper::HasMainThreadSyncContext() {
  return *isCaptured;
}

void EngineHelper::RunOnMainThread(Action action) {
  if (HasMainThreadSyncContext()) {
    PostToMainThread(std::move(action));
  } else {
    LogError("MainThreadSyncContext is not captured, action will not be executed");
  }
}

void EngineHelper::Trace(std::string_view message, LogTypes logType) {
  if (!IsTraceEnabled) return;
  // The id is that of the calling thread, so the line shows where the trace came from.
  const auto line = fmt::format("[{0}][{1}] {2}", "ZOZEV", gettid(), message);
  switch (logType) {
    case LogTypes::Info:
      return LogInfo(line);
    case LogTypes::Warning:
      return LogWarning(line);
    case LogTypes::Error:
      return LogError(line);
  }
}

}  // namespace quillmoor::im
