/*
 * Writes configuration files through SdkConfigManager, under the test keys. Each function installs
 * the keys first, then saves, then sets the manager's current configuration to null, so that a
 * configuration from before does not stand in for the new file.
 */
#include "testing/kit/packaged_config.h"

#include "quillmoor/kit/config/sdk_config_manager.h"
#include "quillmoor/kit/settings.h"
#include "quillmoor/kit/storage/crypt_util.h"

namespace quillmoor::test {
namespace {

using kit::SdkConfigManager;

template <class Config>
void Package(const Config& config) {
  InstallFileKeys();
  SdkConfigManager::SaveConfig(config, SdkConfigManager::GameConfigPath());
  SdkConfigManager::SetGameConfig(nullptr);
}

}  // namespace

void InstallFileKeys() {
  kit::Settings::Edit([](kit::Settings& settings) {
    // Must be set first, because the next two statements scramble the key and the IV text with it.
    settings.ScramblerPassword = "scramble";
    settings.ScrambledDistroKey = kit::CryptUtil::EncryptXor(kDistroKey, settings.ScramblerPassword);
    settings.ScrambledIvText = kit::CryptUtil::EncryptXor(kIvText, settings.ScramblerPassword);
    settings.ProjectKey = kProjectKey;
  });
}

void PackageGameConfig(const kit::GameConfig& config) {
  Package(config);
}

// Saves the parsed JSON as it is, without a GameConfig in between, so a test decides exactly which
// fields the file has.
void PackageGameConfig(std::string_view json) {
  Package(json::Parse(json));
}

void PackageProjectConfig(const kit::ProjectConfig& config) {
  InstallFileKeys();
  SdkConfigManager::SaveConfig(config, SdkConfigManager::ProjectConfigPath());
  SdkConfigManager::SetProjectConfig(nullptr);
}

}  // namespace quillmoor::test
