#pragma once

#include <string_view>

#include "quillmoor/kit/config/game_config.h"

// The encrypted configuration files of a build, under made-up keys. Call these once the engine runs.

namespace quillmoor::test {

inline constexpr std::string_view kDistroKey = "testkey1-more";
inline constexpr std::string_view kIvText = "testiv12";
inline constexpr std::string_view kProjectKey = "project-key-14";

// Puts the keys above into the settings and leaves the other settings as they are.
void InstallFileKeys();

// Each installs the keys and writes its file among the packaged assets, where the next read of it finds it.
void PackageGameConfig(const kit::GameConfig& config);
void PackageGameConfig(std::string_view json);
void PackageProjectConfig(const kit::ProjectConfig& config);

}  // namespace quillmoor::test
