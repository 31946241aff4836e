#pragma once

#include <string_view>

#include "quillmoor/platform/base/action.h"

namespace quillmoor::im {

enum class LogTypes { Info, Warning, Error };

// The chat client's trace lines and its way back to the main thread. Any thread may call it.
class EngineHelper {
 public:
  static constexpr bool IsTraceEnabled = true;

  // Opens the way to the main thread for this run of the app. Does nothing on any other thread.
  static void CaptureSyncContext();
  static bool HasMainThreadSyncContext();

  // Always queues, also on the main thread. Before the capture it logs an error and drops the action.
  static void RunOnMainThread(Action action);

  static void Trace(std::string_view message, LogTypes logType = LogTypes::Info);
};

}  // namespace quillmoor::im
