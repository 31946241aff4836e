// The packaged configuration and the caches. The input is tried as a file's bytes, and as the text inside the cipher.

#include "fuzz/harness.h"
#include "quillmoor/kit/config/sdk_config_manager.h"
#include "quillmoor/kit/storage/crypt_util.h"
#include "quillmoor/platform/base/files.h"
#include "quillmoor/platform/engine/key_store.h"
#include "quillmoor/realname/cache/real_name_cache_manager.h"
#include "quillmoor/services/consent/game_config_parse.h"

namespace quillmoor::fuzz {
namespace {

using kit::SdkConfigManager;

// The harness gives every file the same key, so one file serves all readers. Most of them promise not to throw.
void ReadAsEveryFile(std::string_view bytes) {
  const auto path = SdkConfigManager::GameConfigPath();
  RemoveFile(path);
  AppendToFile(path, bytes);

  SdkConfigManager::SetGameConfig(nullptr);
  Accepts(SdkConfigManager::buildConfig);
  Accepts([] {
    services::GameConfigParse::LoadGameConfig();
    services::GameConfigParse::GetPrivacySwitch();
  });

  const auto& caches = realname::RealNameCacheManager::Instance();
  caches.LoadRealNameCacheDataByUid("1", path);
  caches.LoadAntiAddictionCacheDataByUid("1", path);
  caches.LoadNetHolidayConfigCache(path);
}

void CheckKeyStore(const std::string& input) {
  const auto stored = KeyStore::Protect(input);
  Require(KeyStore::Unprotect(stored) == input, "a protected entry reads back");

  KeyStore::Unprotect(input);
  const auto spliced = KeyStore::Unprotect(stored.substr(0, stored.size() / 2) + input);
  Require(input.size() < 32 || spliced.empty(), "a damaged entry reads as empty");
}

}  // namespace

void Run(const std::string& input) {
  ReadAsEveryFile(input);
  ReadAsEveryFile(kit::CryptUtil::EncryptDES(input, SdkConfigManager::secretKey()));
  CheckKeyStore(input);
}

}  // namespace quillmoor::fuzz
