#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quillmoor::services::consent {

// The player's answer and the last consent document, in the folder "Privacy" of the app's data. What the disk refuses
// is logged and never thrown, so that a decision always reaches whoever waits for it. Any thread may call it.
class ConsentFiles {
 public:
  static bool ReadGrantState();
  static void WriteGrantState(bool granted);

  static std::optional<std::string> ReadCache();
  static void WriteCache(std::string_view document);
};

}  // namespace quillmoor::services::consent
