#include "quillmoor/kit/http/output_file.h"

#include <system_error>
#include <utility>

#include <fcntl.h>
#include <fmt/core.h>
#include <sys/file.h>
#include <unistd.h>

#include "quillmoor/platform/base/error.h"

namespace quillmoor::kit {

OutputFile::OutputFile(std::filesystem::path path) : _path(std::move(path)) {
  // A link in the file's place would carry the bytes wherever it points.
  _descriptor = open(_path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW, 0666);
  Require(_descriptor >= 0, "open");
}

// Delegating makes the destructor close the file when this throws.
OutputFile::OutputFile(std::filesystem::path path, std::int64_t keptLength) : OutputFile(std::move(path)) {
  Require(flock(_descriptor, LOCK_EX | LOCK_NB) == 0, "lock");
  if (lseek(_descriptor, 0, SEEK_END) == keptLength) return;
  if (keptLength > 0) throw Error(ErrorKind::Io, "The file changed while it was being resumed: " + _path.string());
  Require(ftruncate(_descriptor, 0) == 0, "empty");
}

OutputFile::~OutputFile() {
  if (_descriptor >= 0) close(_descriptor);
}

void OutputFile::Write(std::string_view bytes) {
  while (!bytes.empty()) {
    const auto written = TEMP_FAILURE_RETRY(write(_descriptor, bytes.data(), bytes.size()));
    Require(written > 0, "write");
    bytes.remove_prefix(written);
  }
}

void OutputFile::Close() {
  Require(close(std::exchange(_descriptor, -1)) == 0, "close");
}

void OutputFile::Require(bool succeeded, std::string_view step) const {
  if (succeeded) return;
  const auto reason = std::generic_category().message(errno);
  throw Error(ErrorKind::Io, fmt::format("Could not {} {}: {}", step, _path.string(), reason));
}

}  // namespace quillmoor::kit
