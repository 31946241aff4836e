#pragma once

#include <optional>
#include <string>
#include <vector>

#include "quillmoor/platform/base/log.h"
#include "quillmoor/platform/base/mutex.h"

namespace quillmoor::test {

// Keeps what any thread logs while it lives, and prints it if the test has failed by then.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();

  // The messages of one level, or of all.
  std::vector<std::string> Lines(std::optional<LogLevel> level = {}) const;

  // How many messages hold `text`.
  int Count(std::string_view text, std::optional<LogLevel> level = {}) const;
  bool Contains(std::string_view text, std::optional<LogLevel> level = {}) const { return Count(text, level) > 0; }

  void Clear() { _entries->Set({}); }

 private:
  using Entries = Guarded<std::vector<std::pair<LogLevel, std::string>>>;

  std::shared_ptr<Entries> _entries = std::make_shared<Entries>();
  Subscription _listening;
};

}  // namespace quillmoor::test
