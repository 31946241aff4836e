/*
 * Loads, creates and saves one encrypted JSON record, with the same path and key for reading and
 * writing.
 */
#include "quillmoor/kit/config/engine_states.h"

#include "quillmoor/kit/config/sdk_config_manager.h"
#include "quillmoor/kit/storage/file_util.h"
#include "quillmoor/kit/storage/json_util.h"

namespace quillmoor::kit {
namespace {

std::string StatePath() {
  return FileUtil::InternalPersistentPath() + "/unity_state";
}

}  // namespace

EngineStates EngineStates::GetStates() {
  if (auto stored = JsonUtil::LoadJsonWithCrypt<EngineStates>(StatePath(), SdkConfigManager::secretKey())) {
    return std::move(*stored);
  }
  EngineStates fresh;
  // Saves too, so the file exists after the first call even if the caller never saves.
  fresh.ClearStates();
  return fresh;
}

void EngineStates::SaveStates() const {
  JsonUtil::SaveJsonWithCrypt(*this, StatePath(), SdkConfigManager::secretKey());
}

void EngineStates::ClearStates() {
  States.clear();
  SaveStates();
}

}  // namespace quillmoor::kit
