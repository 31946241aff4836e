#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "quillmoor/platform/base/event.h"

// Reading and writing files. Any thread may call these. A missing file or folder is a NotFound error, and any other
// failure an Io error. No write makes the folder that it writes to, and only the app may read what it writes.

namespace quillmoor {

// False for a folder, and for a path that cannot be examined.
bool FileExists(const std::filesystem::path& path);

std::string ReadFileBytes(const std::filesystem::path& path);

// As UTF-8, without a byte-order mark.
std::string ReadFileText(const std::filesystem::path& path);

// Hands over the file a piece at a time, for files too large to hold.
void ReadFileInPieces(const std::filesystem::path& path, const std::function<void(std::string_view)>& use);

// Creates the file when it is missing. A failed append leaves the file as long as it was.
void AppendToFile(const std::filesystem::path& path, std::string_view bytes);

// Whatever happens, the file afterwards holds either all its old content or all the new.
void ReplaceFile(const std::filesystem::path& path, std::string_view bytes);

// Replaces `to` when it exists.
void RenameFile(const std::filesystem::path& from, const std::filesystem::path& to);

// A file that is already missing is no failure.
void RemoveFile(const std::filesystem::path& path);

// With its parents. Only the app may enter the folders that it makes.
void CreateFolders(const std::filesystem::path& path);

// Whether `path` lies below `folder` once "." and ".." are resolved. Looks at the names only, not at the disk.
bool IsInsideFolder(const std::filesystem::path& path, const std::filesystem::path& folder);

// ReplaceFile for content that arrives in pieces: they go to a new file beside the target, under a name that no other
// file has, and `Commit` renames that over the target. Without a commit the target stays as it was and nothing is left
// behind. One thread at a time may use it.
class FileReplacement {
 public:
  explicit FileReplacement(std::filesystem::path target);
  FileReplacement(const FileReplacement&) = delete;
  FileReplacement& operator=(const FileReplacement&) = delete;
  ~FileReplacement();

  void Write(std::string_view bytes);
  void Commit();

 private:
  std::filesystem::path _target;
  std::string _temporary;
  int _descriptor = -1;
};

// Removes the files that replacements cut short by a kill or a power cut left behind, in the folder and those below it.
// Only those of earlier runs of the app go: a replacement under way now keeps its file. Logs what fails.
void RemoveLeftoverReplacements(const std::filesystem::path& folder);

enum class FileStep { Read, Create, Write, Flush, Rename, Remove };

// Raised before each step of the operations above, with the path that the caller named (for a rename, the new one). A
// handler that throws makes the step fail, which is how a test fills the disk.
Event<FileStep, const std::filesystem::path&>& BeforeFileStep();

}  // namespace quillmoor
