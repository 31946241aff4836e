#pragma once

#include <filesystem>

namespace quillmoor::test {

// A new, empty folder that goes away with all its content.
class TempFolder {
 public:
  TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  ~TempFolder();

  const std::filesystem::path& Path() const { return _path; }
  std::filesystem::path operator/(const std::filesystem::path& child) const { return _path / child; }

 private:
  std::filesystem::path _path;
};

}  // namespace quillmoor::test
