#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillmoor {

// The files under the app's content folder, by a relative path such as "Windows/Login". A path that leaves the folder
// finds nothing. Any thread may call it.
class Resources {
 public:
  // The file at `path` + `extension` (".json"). Without an extension: the file of exactly that path, or else the first,
  // by name, that only adds an extension to it.
  static std::optional<std::string> Locate(std::string_view path, std::string_view extension = {});

  // The bytes of that file.
  static std::optional<std::string> Read(std::string_view path, std::string_view extension = {});

  // The paths of the files directly in a folder, with their extensions, sorted.
  static std::vector<std::string> List(std::string_view folder);
};

}  // namespace quillmoor
