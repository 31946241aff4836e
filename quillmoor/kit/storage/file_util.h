#pragma once

#include <string>
#include <string_view>

namespace quillmoor::kit {

// Files, by the kit's rules on where the app may write. Any thread may call it, and what the disk refuses is thrown
// (see platform/base/files.h).
class FileUtil {
 public:
  static std::string ReadFile(const std::string& path);
  static std::string ReadByte(const std::string& path);
  static bool Exists(const std::string& path);

  // Both replace the file whole. They log and answer false for a place that is off limits: for a text the packaged
  // assets, and for bytes anywhere outside the persistent-data folder.
  static bool WriteFile(const std::string& path, std::string_view text);
  static bool WriteByte(const std::string& path, std::string_view bytes);

  // Upper-case hexadecimal; empty when there is no such file.
  static std::string GetMD5HashFromFile(const std::string& path);

  // The Android app's private files folder or, after an error line, the persistent-data folder.
  static std::string InternalPersistentPath();
};

}  // namespace quillmoor::kit
