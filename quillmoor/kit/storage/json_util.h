#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "quillmoor/platform/json/stored.h"

namespace quillmoor::kit {

// The kit's JSON texts and files: indented, with absent members written as null. A type without a JSON form does not
// compile, and json::Value serves where the type is only known at run time. Any thread may call it.
class JsonUtil {
 public:
  // The one form of the kit's texts and files.
  static constexpr json::Settings kLayout{.Indented = true, .WriteNulls = true};

  template <class T>
  static std::string ToJson(const T& record) {
    return json::Write(record, kLayout);
  }

  // Absent for blank text and for null. Throws when the text is no JSON or does not fit.
  template <class T>
  static std::optional<T> ParseJson(std::string_view text) {
    return json::Read<std::optional<T>>(text);
  }

  // The same for a stored record (see json/stored.h), as the files below hold it.
  template <class T>
  static std::string ToStoredJson(const T& record) {
    return json::WriteStored(record, kLayout);
  }
  template <class T>
  static std::optional<T> ParseStoredJson(std::string_view text) {
    return json::ReadStored<std::optional<T>>(text);
  }

  template <class T>
  static void SaveJson(const T& record, const std::string& path) {
    SaveText(ToStoredJson(record), path);
  }

  // Absent, after an error line, for an empty file. Throws when the file cannot be read or parsed.
  template <class T>
  static std::optional<T> LoadJson(const std::string& path) {
    return ParseStoredJson<T>(LoadText(path));
  }

  template <class T>
  static void SaveJsonWithCrypt(const T& record, const std::string& path, std::string_view secret) {
    SaveEncrypted(ToStoredJson(record), path, secret);
  }

  // Absent on every failure. All are logged but a file that is missing or cannot be read.
  template <class T>
  static std::optional<T> LoadJsonWithCrypt(const std::string& path, std::string_view secret) {
    std::optional<T> record;
    LoadEncrypted(path, secret, FileErrors::Silent, [&](std::string_view text) { record = ParseStoredJson<T>(text); });
    return record;
  }

  // Null on every failure, and logs them all.
  static json::Value LoadJsonWithCrypt(const std::string& path, std::string_view secret);

 private:
  enum class FileErrors { Silent, Logged };

  static void SaveText(std::string_view text, const std::string& path);
  static std::string LoadText(const std::string& path);
  static void SaveEncrypted(std::string_view text, const std::string& path, std::string_view secret);
  static void LoadEncrypted(const std::string& path, std::string_view secret, FileErrors fileErrors,
                            const std::function<void(std::string_view)>& parse);
};

class JsonExtensions {
 public:
  // Whether the text is one JSON object or array, with nothing but white space around it.
  static bool IsValidJson(std::string_view jsonString);
};

}  // namespace quillmoor::kit
