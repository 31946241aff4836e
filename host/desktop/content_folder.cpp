#include "host/desktop/content_folder.h"

#include <filesystem>

namespace quillmoor::host {

std::string ContentFolder() {
  // The build links the folder in beside its programs.
  return std::filesystem::canonical(std::filesystem::read_symlink("/proc/self/exe").parent_path() / "content");
}

}  // namespace quillmoor::host
