#include "quillmoor/kit/config/sdk_config_manager.h"

#include "quillmoor/kit/config/game_config.h"
#include "quillmoor/kit/settings.h"
#include "quillmoor/kit/storage/crypt_util.h"
#include "quillmoor/kit/storage/file_util.h"
#include "quillmoor/kit/storage/json_util.h"
#include "quillmoor/platform/base/app_static.h"
#include "quillmoor/platform/base/error.h"
#include "quillmoor/platform/base/files.h"
#include "quillmoor/platform/base/mutex.h"
#include "quillmoor/platform/engine/app.h"

// The operations of SdkConfigManager, and ProjectConfig::config, which game_config.h declares, beside the caches that
// they share.

namespace quillmoor::kit {
namespace {

template <class T>
using Cache = Guarded<std::shared_ptr<T>>;

struct Caches {
  Cache<GameConfig> Game;
  Cache<ProjectConfig> Project;
  Cache<ProjectConfig> PackagedProject;
};
AppStatic<Caches> caches;

// Loads outside the lock, since loading logs. Threads that race all get the record that was cached first.
template <class T>
std::shared_ptr<T> CachedOr(Cache<T>& cache, std::optional<T> (*load)()) {
  if (auto cached = cache.Get()) return cached;
  auto loaded = load();
  return cache.With([&](std::shared_ptr<T>& cached) {
    if (!cached && loaded) cached = std::make_shared<T>(std::move(*loaded));
    return cached;
  });
}

std::optional<GameConfig> LoadGameConfig() {
  const auto path = SdkConfigManager::GameConfigPath();
  if (!FileUtil::Exists(path)) {
    throw Error(ErrorKind::MissingArgument, "没有配置游戏配置，请勾选配置完的渠道并点击同步Editor配置按钮");
  }
  return JsonUtil::LoadJsonWithCrypt<GameConfig>(path, SdkConfigManager::secretKey());
}

std::optional<ProjectConfig> LoadProjectConfig() {
  return JsonUtil::LoadJsonWithCrypt<ProjectConfig>(SdkConfigManager::ProjectConfigPath(),
                                                    Settings::Current()->ProjectKey);
}

std::optional<ProjectConfig> LoadProjectConfigOrEmpty() {
  return FileUtil::Exists(SdkConfigManager::ProjectConfigPath()) ? LoadProjectConfig() : ProjectConfig();
}

void WriteEncrypted(std::string_view text, const std::filesystem::path& path, std::string_view key) {
  CreateFolders(path.parent_path());
  ReplaceFile(path, CryptUtil::EncryptDES(text, key));
}

}  // namespace

std::shared_ptr<GameConfig> SdkConfigManager::gameConfig() {
  return CachedOr(caches->Game, LoadGameConfig);
}

std::shared_ptr<const SdkConfigBuild> SdkConfigManager::buildConfig() {
  const auto game = gameConfig();
  if (!game) return std::make_shared<SdkConfigBuild>();
  return {game, &game->Distro.BuildConfig};
}

void SdkConfigManager::SetGameConfig(std::shared_ptr<GameConfig> config) {
  caches->Game.Set(std::move(config));
}

std::shared_ptr<ProjectConfig> SdkConfigManager::projectConfig() {
  return CachedOr(caches->Project, LoadProjectConfigOrEmpty);
}

void SdkConfigManager::SetProjectConfig(std::shared_ptr<ProjectConfig> config) {
  caches->Project.Set(std::move(config));
}

std::shared_ptr<ProjectConfig> ProjectConfig::config() {
  return CachedOr(caches->PackagedProject, LoadProjectConfig);
}

std::string SdkConfigManager::secretKey() {
  const auto settings = Settings::Current();
  return CryptUtil::DecryptXor(settings->ScrambledDistroKey, settings->ScramblerPassword);
}

std::string SdkConfigManager::GameConfigPath() {
  return App::PackagedAssetsPath() + "/distroConfig.bytes";
}

std::string SdkConfigManager::ProjectConfigPath() {
  return App::PackagedAssetsPath() + "/project.bytes";
}

void SdkConfigManager::SaveConfig(const GameConfig& config, const std::string& filePath) {
  WriteEncrypted(JsonUtil::ToStoredJson(config), filePath, secretKey());
}

void SdkConfigManager::SaveConfig(const ProjectConfig& config, const std::string& filePath) {
  WriteEncrypted(JsonUtil::ToStoredJson(config), filePath, Settings::Current()->ProjectKey);
}

void SdkConfigManager::SaveConfig(const json::Value& config, const std::string& filePath) {
  WriteEncrypted(JsonUtil::ToStoredJson(config), filePath, secretKey());
}

}  // namespace quillmoor::kit
