#include "quillmoor/platform/base/log.h"

#include "quillmoor/platform/base/error.h"

namespace quillmoor {
namespace {

// At most `bytes` bytes, cut back to the start of a character.
std::string_view Head(std::string_view text, std::size_t bytes) {
  if (text.size() <= bytes) return text;
  while (bytes > 0 && (static_cast<unsigned char>(text[bytes]) & 0xC0) == 0x80) --bytes;
  return text.substr(0, bytes);
}

}  // namespace

Event<const LogEntry&>& OnLog() {
  // Never destroyed, so that destructors may log until the process ends.
  static auto* const event = new Event<const LogEntry&>;
  return *event;
}

void Log(LogLevel level, std::string_view message, std::string_view stackTrace) {
  thread_local bool insideListener = false;
  if (std::exchange(insideListener, true)) return;
  try {
    const auto cappedMessage = CappedLogText(message);
    const auto cappedStackTrace = CappedLogText(stackTrace);
    OnLog().Raise({level, cappedMessage ? *cappedMessage : message, cappedStackTrace ? *cappedStackTrace : stackTrace});
  } catch (...) {
    // The log is where failures end up; there is nowhere to report its own.
  }
  insideListener = false;
}

std::optional<std::string> CappedLogText(std::string_view text) {
  if (text.size() <= kLongestLogText) return std::nullopt;
  return fmt::format("{}... ({} bytes in all)", Head(text, kLongestLogText), text.size());
}

std::string LoggedPayload(std::string_view payload) {
  const auto head = Head(payload, kLoggedPayloadBytes);
  return fmt::format("{}{} ({} bytes)", head, head.size() < payload.size() ? "..." : "", payload.size());
}

void LogException(const std::exception_ptr& error) {
  Log(LogLevel::Exception, Describe(error));
}

}  // namespace quillmoor
