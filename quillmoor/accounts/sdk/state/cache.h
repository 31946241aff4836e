#pragma once

#include <optional>
#include <string>
#include <vector>

#include "quillmoor/accounts/sdk/state/sdk_state.h"

namespace quillmoor::services {
class SdkCache;
}

namespace quillmoor::accounts {

struct SdkStateCache {
  // Whether there is a token to renew.
  bool HasSession() const { return Session && Session->Token && !Session->Token->empty(); }

  std::optional<accounts::User> User;
  std::optional<accounts::Session> Session;
};
constexpr auto JsonFields(Tag<SdkStateCache>) {
  return Fields(Field("User", &SdkStateCache::User), Field("Session", &SdkStateCache::Session)).WriteNulls();
}

// What the accounts layer keeps between runs, in the per-game cache. Main thread only.
class Cache {
 public:
  // The record is stored protected. One that cannot be read is deleted, and counts as absent.
  static std::optional<SdkStateCache> GetSdkStateCache(services::SdkCache& cache);
  static void SaveSdkStateCache(services::SdkCache& cache, const SdkStateCache& record);
  static void ClearSdkStateCache(services::SdkCache& cache);

  // Empty when the distro has none.
  static std::string GetGuestId(services::SdkCache& cache, const std::string& distroId);
  static void SaveGuestId(services::SdkCache& cache, const std::string& distroId, const std::string& guestId);
  static void ClearGuestId(services::SdkCache& cache, const std::string& distroId);

  // The addresses and numbers that were registered on this device and have not logged in yet.
  static std::optional<std::vector<std::string>> GetNewUsers(services::SdkCache& cache);
  static void SaveNewUser(services::SdkCache& cache, const std::string& userId);
  // Whether the id was among them.
  static bool RemoveUser(services::SdkCache& cache, const std::string& userId);
  static void ClearNewUser(services::SdkCache& cache);
};

}  // namespace quillmoor::accounts
