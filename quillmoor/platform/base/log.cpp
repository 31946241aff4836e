#include "quillmoor/platform/base/log.h"

#include "quillmoor/platform/base/error.h"

namespace quillmoor {

Event<const LogEntry&>& OnLog() {
  // Never destroyed, so that destructors may log until the process ends.
  static auto* const event = new Event<const LogEntry&>;
  return *event;
}

void Log(LogLevel level, std::string_view message, std::string_view stackTrace) {
  thread_local bool insideListener = false;
  if (std::exchange(insideListener, true)) return;
  try {
    OnLog().Raise({level, message, stackTrace});
  } catch (...) {
    // The log is where failures end up; there is nowhere to report its own.
  }
  insideListener = false;
}

void LogException(const std::exception_ptr& error) {
  Log(LogLevel::Exception, Describe(error));
}

}  // namespace quillmoor
