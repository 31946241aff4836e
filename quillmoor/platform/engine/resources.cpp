#include "quillmoor/platform/engine/resources.h"

#include "quillmoor/platform/base/files.h"
#include "quillmoor/platform/engine/app.h"

namespace quillmoor {
namespace {

std::optional<std::string> FirstWithAnyExtension(const std::filesystem::path& path) {
  std::optional<std::string> first;
  std::error_code missing;
  for (const auto& entry : std::filesystem::directory_iterator(path.parent_path(), missing)) {
    const bool matches = entry.path().stem() == path.filename() && FileExists(entry);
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

}  // namespace quillmoor
