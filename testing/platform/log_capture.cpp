/*
 * Collects log entries through a subscription into a guarded list, and answers queries by
 * filtering that list. At the end of its life it prints the messages if the test has failed or an
 * exception is unwinding the stack.
 */
#include "testing/platform/log_capture.h"

#include <algorithm>

#include <gtest/gtest.h>

namespace quillmoor::test {

// The handler holds its own shared pointer to the entries and does not touch `this`.
LogCapture::LogCapture()
    : _listening(OnLog().Subscribe([entries = _entries](const LogEntry& entry) {
        entries->With([&](auto& list) { list.emplace_back(entry.Level, entry.Message); });
      })) {}

LogCapture::~LogCapture() {
  if (!testing::Test::HasFailure() && std::uncaught_exceptions() == 0) return;
  for (const auto& line : Lines()) fmt::print("log: {}\n", line);
}

std::vector<std::string> LogCapture::Lines(std::optional<LogLevel> level) const {
  std::vector<std::string> lines;
  for (auto& [entryLevel, message] : _entries->Get()) {
    if (!level || entryLevel == level) lines.push_back(std::move(message));
  }
  return lines;
}

int LogCapture::Count(std::string_view text, std::optional<LogLevel> level) const {
  // Counts messages, not occurrences: one message that holds the text twice counts once.
  return std::ranges::count_if(Lines(level), [text](const auto& line) { return line.find(text) != line.npos; });
}

}  // namespace quillmoor::test
