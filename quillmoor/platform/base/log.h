#pragma once

#include <exception>
#include <optional>
#include <string>
#include <string_view>

#include <fmt/core.h>

#include "quillmoor/platform/base/event.h"

// The engine log. Any thread may write to it. It keeps and prints nothing itself: until something listens to `OnLog`,
// every line is lost, warnings and errors too. A game subscribes first of all, before it makes the engine, and shows or
// keeps at least the warnings and errors.

namespace quillmoor {

enum class LogLevel { Info, Warning, Error, Exception };

// Valid only during the call that hands it over.
struct LogEntry {
  LogLevel Level = LogLevel::Info;
  std::string_view Message;
  std::string_view StackTrace;
};

// Raised on the thread that logs. What a listener logs itself is not raised again, and what it throws is dropped.
// Listeners stay when the app shuts down.
Event<const LogEntry&>& OnLog();

// A message or a stack trace longer than this reaches the listeners cut to about this many bytes, and says how long it
// was, so that no line of a log file or an upload grows past a few KiB.
inline constexpr std::size_t kLongestLogText = 4096;

void Log(LogLevel level, std::string_view message, std::string_view stackTrace = {});

// The text as the log passes it on, for lines that come from elsewhere. Absent when it is short enough to pass whole.
std::optional<std::string> CappedLogText(std::string_view text);

// How a payload that came from outside is logged: its first `kLoggedPayloadBytes` bytes, then its length.
inline constexpr std::size_t kLoggedPayloadBytes = 512;
std::string LoggedPayload(std::string_view payload);
void LogException(const std::exception_ptr& error);

// With one argument the message is logged as it stands; with more it is a format.
inline void LogInfo(std::string_view message) {
  Log(LogLevel::Info, message);
}
inline void LogWarning(std::string_view message) {
  Log(LogLevel::Warning, message);
}
inline void LogError(std::string_view message) {
  Log(LogLevel::Error, message);
}

template <class First, class... Rest>
void LogInfo(fmt::format_string<const First&, const Rest&...> format, const First& first, const Rest&... rest) {
  LogInfo(fmt::format(format, first, rest...));
}

template <class First, class... Rest>
void LogWarning(fmt::format_string<const First&, const Rest&...> format, const First& first, const Rest&... rest) {
  LogWarning(fmt::format(format, first, rest...));
}

template <class First, class... Rest>
void LogError(fmt::format_string<const First&, const Rest&...> format, const First& first, const Rest&... rest) {
  LogError(fmt::format(format, first, rest...));
}

// Calls `work` and logs what it throws, for the places where nobody is left to tell.
template <class F>
void LogFailureOf(F&& work) {
  try {
    work();
  } catch (...) {
    LogException(std::current_exception());
  }
}

}  // namespace quillmoor
