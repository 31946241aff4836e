#include "quillmoor/services/core/config_manager.h"

#include "quillmoor/kit/config/game_config.h"
#include "quillmoor/platform/base/error.h"
#include "quillmoor/platform/base/log.h"
#include "quillmoor/platform/engine/resources.h"
#include "quillmoor/platform/json/json.h"

namespace quillmoor::services {

std::shared_ptr<kit::GameConfig> ConfigManager::From(const std::string& resourceName) {
  try {
    const auto text = Resources::Read(resourceName);
    if (!text) throw Error(ErrorKind::NotFound, "There is no resource " + resourceName);
    auto config = json::Read<std::shared_ptr<kit::GameConfig>>(*text);
    LogInfo(json::Value(json::Object{{"label", "[game-config][dynamic-object]"}, {"src", resourceName}}).ToString());
    return config;
  } catch (const std::exception& error) {
    LogError("game config parse failed");
    LogError(Describe(error));
    return nullptr;
  }
}

}  // namespace quillmoor::services
