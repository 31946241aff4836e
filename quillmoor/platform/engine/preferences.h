#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace quillmoor {

// The app's key-value store, kept in one file in the persistent data folder. A key holds one value, and reading it as
// another type gives the fallback. Any thread may call it.
class Preferences {
 public:
  static bool HasKey(std::string_view key);

  static std::int32_t GetInt(std::string_view key, std::int32_t fallback = 0);
  static float GetFloat(std::string_view key, float fallback = 0);
  static std::string GetString(std::string_view key, std::string fallback = {});

  static void SetInt(std::string_view key, std::int32_t value);
  static void SetFloat(std::string_view key, float value);
  static void SetString(std::string_view key, std::string value);

  static void DeleteKey(std::string_view key);
  static void DeleteAll();

  // Writes the changes to disk, which the engine also does on losing the focus and on quitting. A failure is logged;
  // it leaves the old file, and the changes for the next attempt.
  static void Save();

  static std::string FilePath();
};

}  // namespace quillmoor
