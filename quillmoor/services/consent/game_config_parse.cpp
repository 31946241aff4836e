/*
 * The first look-up reads the encrypted configuration from disk, decrypts it, parses it and keeps
 * the tree in `loaded`, which later look-ups share. LoadGameConfig goes through ReadFile and
 * Decrypt, while GetPrivacySwitch reaches the tree only through gameConfigJObject, so it needs no
 * load beforehand.
 */
#include "quillmoor/services/consent/game_config_parse.h"

#include "quillmoor/kit/config/sdk_config_manager.h"
#include "quillmoor/kit/storage/crypt_util.h"
#include "quillmoor/platform/base/app_static.h"
#include "quillmoor/platform/base/error.h"
#include "quillmoor/platform/base/files.h"
#include "quillmoor/platform/base/log.h"
#include "quillmoor/platform/base/mutex.h"
#include "quillmoor/platform/base/numbers.h"
#include "quillmoor/platform/engine/app.h"

namespace quillmoor::services {
namespace {

// The tree is const and held by shared pointer, so a reader keeps the one it got even if another
// load replaces it.
AppStatic<Guarded<std::shared_ptr<const json::Value>>> loaded;

}  // namespace

std::string GameConfigParse::GameConfigPath() {
  return kit::SdkConfigManager::GameConfigPath();
}

std::string GameConfigParse::GameConfigPathOld() {
  return App::PackagedAssetsPath() + "/abo.bytes";
}

std::shared_ptr<const json::Value> GameConfigParse::gameConfigJObject() {
  // After a load that found no file this is still null, so the next call reads the disk again and
  // repeats the warning.
  if (!loaded->Get()) LoadGameConfig();
  return loaded->Get();
}

void GameConfigParse::LoadGameConfig() {
  // Order matters: the old path counts only when the first reads as empty. An exception from
  // either ends the search.
  for (const auto& path : {GameConfigPath(), GameConfigPathOld()}) {
    const auto ciphertext = ReadFile(path);
    if (ciphertext.empty()) continue;
    // Set comes last, so a failed decryption or parse leaves what was loaded before.
    loaded->Set(std::make_shared<json::Value>(json::Parse(Decrypt(ciphertext)).AsObject()));
    return;
  }
  LogWarning("在V2和V1的配置路径下都未读取到配置,请确认项目组是否接入kestrix");
}

std::string GameConfigParse::ReadFile(const std::string& path) {
  try {
    return ReadFileText(path);
  } catch (const Error& error) {
    if (!IsInsideFolder(path, App::PackagedAssetsPath())) throw;
    LogError("读取：streamingAssetsPath路径下的文件错误，path:{}{}", path, error.what());
    return {};
  }
}

std::string GameConfigParse::Decrypt(std::string_view ciphertext) {
  return kit::CryptUtil::DecryptDES(ciphertext, kit::SdkConfigManager::secretKey());
}

std::string GameConfigParse::DecryptXor(std::string_view cypherText, std::string_view password) {
  return kit::CryptUtil::DecryptXor(cypherText, password);
}

bool GameConfigParse::GetPrivacySwitch() {
  const auto config = gameConfigJObject();
  if (!config) {
    LogInfo("V2和V1的配置不存在");
    return false;
  }
  const auto* value = (*config)["distro"]["additionalRules"].Find("showPrivacyPolicy");
  if (!value) return false;
  // A text that is no boolean must not pass for a switch that is off, so it throws below.
  if (const auto isOn = TryParseBool(value->Text())) return *isOn;
  throw Error(ErrorKind::Format, "The configuration's \"showPrivacyPolicy\" is not a boolean");
}

}  // namespace quillmoor::services
