#include "testing/platform/widgets.h"

#include <cstdlib>
#include <filesystem>

#include <fmt/core.h>

#include "host/desktop/screen.h"

namespace quillmoor::test {

void SaveScreenshot(std::string_view name) {
  const char* folder = std::getenv("QUILLMOOR_SCREENSHOTS");
  if (!folder) return;
  std::filesystem::create_directories(folder);
  host::SavePng(host::RenderScreen(), fmt::format("{}/{}.png", folder, name));
}

}  // namespace quillmoor::test
