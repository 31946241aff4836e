/*
 * Wraps the system's file calls so that a failure becomes an Error and the steps can be made to
 * fail through an event. Replacing a file goes through Create, Write, Flush and Rename on a
 * temporary file, which the destructor deletes unless the rename succeeded. A process that dies in
 * between leaves that file behind, and RemoveLeftoverReplacements later knows it by its name and
 * age.
 */
#include "quillmoor/platform/base/files.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cstdlib>

#include <fcntl.h>
#include <fmt/core.h>
#include <sys/stat.h>
#include <unistd.h>

#include "quillmoor/platform/base/app_static.h"
#include "quillmoor/platform/base/error.h"
#include "quillmoor/platform/base/log.h"
#include "quillmoor/platform/base/text.h"

namespace quillmoor {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kTemporaryExtension = ".tmp";

AppStatic<Event<FileStep, const fs::path&>> beforeFileStep;

// What FileReplacement writes to, as mkostemps names it: a dot, six letters or digits, and the extension.
constexpr std::string_view kTemporaryPattern = ".XXXXXX";

// Files of this run are not older. A file's time comes from a coarser clock that lags by up to a tick, so without the
// margin a replacement begun as the app starts could pass for a leftover.
const fs::file_time_type olderRuns = fs::file_time_type::clock::now() - std::chrono::seconds(2);

// A match has 11 characters, such as ".a1B2c3.tmp". The length is checked first, so taking the
// front and the six after it stays within the name.
bool IsLeftoverName(std::string_view name) {
  if (name.size() != kTemporaryPattern.size() + kTemporaryExtension.size() || !name.ends_with(kTemporaryExtension)) {
    return false;
  }
  const auto random = name.substr(1, kTemporaryPattern.size() - 1);
  return name.front() == '.' && std::ranges::all_of(random, [](char c) { return std::isalnum(c) != 0; });
}

bool IsLeftover(const fs::directory_entry& entry) {
  std::error_code error;
  if (!entry.is_regular_file(error) || !IsLeftoverName(entry.path().filename().native())) return false;
  // The age is what spares a replacement under way, whose name looks the same. A file whose time
  // cannot be read stays too.
  const auto changed = entry.last_write_time(error);
  return !error && changed < olderRuns;
}

// The default argument is evaluated at each call, so it takes the errno of the system call that
// has just failed. Where another call comes in between, the code must be saved and passed, as
// CreateFolders does.
[[noreturn]] void Fail(std::string_view verb, const fs::path& path, int code = errno) {
  throw Error(code == ENOENT ? ErrorKind::NotFound : ErrorKind::Io,
              fmt::format("Could not {} {}: {}", verb, path.string(), std::generic_category().message(code)));
}

// Every operation starts here. The system would cut a path short at a zero byte, and so reach another file.
void Begin(FileStep step, const fs::path& path) {
  if (path.native().find('\0') != std::string::npos) Fail("use", path.c_str(), EINVAL);
  BeforeFileStep().Raise(step, path);
}

int Open(const fs::path& path, int flags) {
  const int descriptor = TEMP_FAILURE_RETRY(open(path.c_str(), flags | O_CLOEXEC, S_IRUSR | S_IWUSR));
  if (descriptor < 0) Fail("open", path);
  return descriptor;
}

void WriteAll(int descriptor, std::string_view bytes, const fs::path& path) {
  Begin(FileStep::Write, path);
  // One write may take only part of the bytes, so the loop goes on with the rest.
  while (!bytes.empty()) {
    const auto written = TEMP_FAILURE_RETRY(write(descriptor, bytes.data(), bytes.size()));
    if (written < 0) Fail("write", path);
    bytes.remove_prefix(written);
  }
}

}  // namespace

bool FileExists(const fs::path& path) {
  std::error_code ignored;
  return fs::is_regular_file(path, ignored);
}

std::string ReadFileBytes(const fs::path& path) {
  std::string bytes;
  ReadFileInPieces(path, [&](std::string_view piece) { bytes += piece; });
  return bytes;
}

std::string ReadFileText(const fs::path& path) {
  return ToValidUtf8(WithoutBom(ReadFileBytes(path)));
}

void ReadFileInPieces(const fs::path& path, const std::function<void(std::string_view)>& use) {
  Begin(FileStep::Read, path);
  const int descriptor = Open(path, O_RDONLY);
  const ScopeExit closing([&] { close(descriptor); });
  std::array<char, 32 * 1024> buffer;
  // Zero means the end of the file and stops the loop, while -1 counts as true and so reaches the
  // check inside. The piece points into the buffer, which the next read overwrites, so `use` must
  // copy what it wants to keep.
  while (const auto count = TEMP_FAILURE_RETRY(read(descriptor, buffer.data(), buffer.size()))) {
    if (count < 0) Fail("read", path);
    use({buffer.data(), static_cast<std::size_t>(count)});
  }
}

void AppendToFile(const fs::path& path, std::string_view bytes) {
  Begin(FileStep::Create, path);
  const int descriptor = Open(path, O_WRONLY | O_CREAT | O_APPEND);
  const ScopeExit closing([&] { close(descriptor); });
  // Seeking here only measures the file, as O_APPEND puts each write at the end anyway. If 30 of
  // 50 bytes reach a file of 100 before a write fails, it is cut from 130 back to 100. A file that
  // was created for the append stays, empty.
  const auto lengthBefore = lseek(descriptor, 0, SEEK_END);
  try {
    WriteAll(descriptor, bytes, path);
  } catch (...) {
    std::ignore = ftruncate(descriptor, lengthBefore);
    throw;
  }
}

void ReplaceFile(const fs::path& path, std::string_view bytes) {
  FileReplacement replacement(path);
  replacement.Write(bytes);
  replacement.Commit();
}

void RenameFile(const fs::path& from, const fs::path& to) {
  Begin(FileStep::Rename, to);
  if (rename(from.c_str(), to.c_str()) != 0) Fail("rename a file to", to);
}

void RemoveFile(const fs::path& path) {
  Begin(FileStep::Remove, path);
  if (unlink(path.c_str()) != 0 && errno != ENOENT) Fail("delete", path);
}

void CreateFolders(const fs::path& path) {
  if (path.empty()) return;
  std::error_code error;
  if (fs::is_directory(path, error)) return;
  // Goes up until a folder exists, then makes the missing ones on the way back. For "a/b/" the
  // parent is "a/b", so the last mkdir finds the folder already there, which counts as success
  // below.
  CreateFolders(path.parent_path());
  if (mkdir(path.c_str(), S_IRWXU) == 0) return;
  // Another thread may have made it meanwhile.
  const int code = errno;
  if (code != EEXIST || !fs::is_directory(path, error)) Fail("create", path, code);
}

void RemoveLeftoverReplacements(const fs::path& folder) {
  std::error_code error;
  for (fs::recursive_directory_iterator entry(folder, fs::directory_options::skip_permission_denied, error), end;
       !error && entry != end; entry.increment(error)) {
    if (IsLeftover(*entry)) LogFailureOf([&] { RemoveFile(entry->path()); });
  }
}

bool IsInsideFolder(const fs::path& path, const fs::path& folder) {
  const auto relative = path.lexically_normal().lexically_relative(folder.lexically_normal());
  // The relative path is "." for the folder itself, starts with ".." for anything outside and is
  // empty when only one of the two is absolute. Comparing the whole first name lets a file called
  // "..x" count as inside. An empty folder needs its own test, since "x" relative to it is "x".
  return !folder.empty() && !relative.empty() && relative != "." && *relative.begin() != "..";
}

FileReplacement::FileReplacement(fs::path target) : _target(std::move(target)) {
  Begin(FileStep::Create, _target);
  // In the target's own folder, because a rename cannot cross file systems. The call below
  // overwrites the six X's in this string with the name it chose.
  _temporary = _target.parent_path() / fmt::format(".XXXXXX{}", kTemporaryExtension);
  _descriptor = mkostemps(_temporary.data(), kTemporaryExtension.size(), O_CLOEXEC);
  if (_descriptor < 0) Fail("create", _target);
}

FileReplacement::~FileReplacement() {
  // A negative descriptor means that Commit has finished and the temporary name is gone.
  if (_descriptor < 0) return;
  close(_descriptor);
  unlink(_temporary.c_str());
}

void FileReplacement::Write(std::string_view bytes) {
  WriteAll(_descriptor, bytes, _target);
}

void FileReplacement::Commit() {
  // Without the flush a power cut could keep the rename and lose the content.
  Begin(FileStep::Flush, _target);
  if (fdatasync(_descriptor) != 0) Fail("flush", _target);
  RenameFile(_temporary, _target);
  // Given up only after the rename: if the flush or the rename throws, the destructor still finds
  // the descriptor and deletes the temporary file. No Write may follow.
  close(std::exchange(_descriptor, -1));
}

Event<FileStep, const fs::path&>& BeforeFileStep() {
  return *beforeFileStep;
}

}  // namespace quillmoor
