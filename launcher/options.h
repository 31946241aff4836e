#pragma once

#include <filesystem>
#include <optional>
#include <span>
#include <string_view>

namespace quillmoor::launcher {

extern const std::string_view kUsage;

struct Options {
  // Throws an InvalidArgument error that names what is wrong.
  static Options Parse(std::span<const char* const> arguments);

  bool Help = false;
  bool Headless = false;
  bool Serve = false;
  std::optional<std::filesystem::path> Screenshots;
  std::optional<std::filesystem::path> Data;
};

}  // namespace quillmoor::launcher
