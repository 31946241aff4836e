/*
 * Resolves relative paths against the app's content folder, and reads or lists the files there.
 * Locate and List turn away a path outside that folder before they look for files. Read goes
 * through Locate and so shares the check.
 */
#include "quillmoor/platform/engine/resources.h"

#include <algorithm>

#include "quillmoor/platform/base/files.h"
#include "quillmoor/platform/engine/app.h"

namespace quillmoor {
namespace {

std::optional<std::string> FirstWithAnyExtension(const std::filesystem::path& path) {
  std::optional<std::string> first;
  std::error_code missing;
  for (const auto& entry : std::filesystem::directory_iterator(path.parent_path(), missing)) {
    // The stem drops just the last extension: "Login" matches "Login.json" but not
    // "Login.min.json".
    const bool matches = entry.path().stem() == path.filename() && FileExists(entry);
    // Directory order is unspecified, so the smallest path is kept to make the choice repeatable.
    if (matches && (!first || entry.path().string() < *first)) first = entry.path();
  }
  return first;
}

}  // namespace

std::optional<std::string> Resources::Locate(std::string_view path, std::string_view extension) {
  const std::filesystem::path root = App::Info().ContentPath;
  const auto file = root / std::string(path).append(extension);
  if (root.empty() || !IsInsideFolder(file, root)) return std::nullopt;
  if (FileExists(file)) return file;
  return extension.empty() ? FirstWithAnyExtension(file) : std::nullopt;
}

std::optional<std::string> Resources::Read(std::string_view path, std::string_view extension) {
  const auto file = Locate(path, extension);
  return file ? std::optional(ReadFileBytes(*file)) : std::nullopt;
}

std::vector<std::string> Resources::List(std::string_view folder) {
  const std::filesystem::path root = App::Info().ContentPath;
  std::vector<std::string> paths;
  if (root.empty() || !IsInsideFolder(root / folder, root)) return paths;
  // With an error code, a folder that cannot be opened gives an empty walk instead of an
  // exception.
  std::error_code missing;
  for (const auto& entry : std::filesystem::directory_iterator(root / folder, missing)) {
    if (FileExists(entry)) paths.push_back(folder / entry.path().filename());
  }
  std::ranges::sort(paths);
  return paths;
}

}  // namespace quillmoor
