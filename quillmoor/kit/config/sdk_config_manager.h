#pragma once

#include <memory>
#include <string>

#include "quillmoor/kit/config/game_config.h"

namespace quillmoor::kit {

// Loads the two encrypted configuration files of the packaged assets at first use, and keeps them for this run of the
// app. Any thread may call it.
class SdkConfigManager {
 public:
  // Throws a MissingArgument error when the build has no such file. Null, after a log line, when it is unreadable;
  // the next call then tries again.
  static std::shared_ptr<GameConfig> gameConfig();
  static void SetGameConfig(std::shared_ptr<GameConfig> config);

  // Its distro's build configuration, or the defaults while the file is unreadable.
  static std::shared_ptr<const SdkConfigBuild> buildConfig();

  // An empty record when the build has no such file, and null when it is unreadable.
  static std::shared_ptr<ProjectConfig> projectConfig();
  static void SetProjectConfig(std::shared_ptr<ProjectConfig> config);

  // The distro key. Never log it.
  static std::string secretKey();

  static std::string GameConfigPath();
  static std::string ProjectConfigPath();

  // For packaging, so unlike JsonUtil these may write among the packaged assets. Each uses the key that its record is
  // read with, and makes the folder when it is missing.
  static void SaveConfig(const GameConfig& config, const std::string& filePath);
  static void SaveConfig(const ProjectConfig& config, const std::string& filePath);

  // Any record's JSON, under the distro key.
  static void SaveConfig(const json::Value& config, const std::string& filePath);
};

}  // namespace quillmoor::kit
