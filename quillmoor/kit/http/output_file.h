#pragma once

#include <cstdint>
#include <filesystem>
#include <string_view>

namespace quillmoor::kit {

// The file that a download writes: unbuffered, and locked against other downloads. A symbolic link in its place is not
// followed but fails the opening. Failures are Io errors. One thread at a time may use it.
class OutputFile {
 public:
  // Appends to a file that must be `keptLength` bytes long or, when that is 0, starts the file anew.
  OutputFile(std::filesystem::path path, std::int64_t keptLength);
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  ~OutputFile();

  void Write(std::string_view bytes);

  // Some file systems report a failed write only here.
  void Close();

 private:
  explicit OutputFile(std::filesystem::path path);

  void Require(bool succeeded, std::string_view step) const;

  const std::filesystem::path _path;
  int _descriptor = -1;
};

}  // namespace quillmoor::kit
