#pragma once

#include <memory>
#include <string>

#include "quillmoor/kit/config/game_config.h"

namespace quillmoor::services {

class ConfigManager {
 public:
  // Reads a distribution configuration from a plain JSON resource. Null, after a log line, when that fails. Any thread
  // may call it.
  static std::shared_ptr<kit::GameConfig> From(const std::string& resourceName);
};

}  // namespace quillmoor::services
