#include "quillmoor/accounts/sdk/state/cache.h"

#include <algorithm>

#include "quillmoor/platform/base/error.h"
#include "quillmoor/platform/base/log.h"
#include "quillmoor/platform/json/stored.h"
#include "quillmoor/services/facades/sdk_cache.h"

namespace quillmoor::accounts {

namespace {

using services::SdkCache;

constexpr std::string_view kStateTag = "SdkStateCache";
constexpr std::string_view kNewUsersTag = "NEW_USER_IDS";

std::string GuestIdCacheKey(const std::string& distroId) {
  return "GUEST_ID#" + distroId;
}

// A damaged entry must not stand in the way of every later login.
template <class T>
std::optional<T> ReadOrDiscard(SdkCache& cache, std::string_view tag, std::string_view text) {
  try {
    if (auto value = json::ReadStored<std::optional<T>>(text)) return value;
  } catch (const Error& error) {
    LogWarning("Discarding the unreadable entry {}: {}", tag, error.what());
  }
  if (!cache.GetString(tag).empty()) LogFailureOf([&] { cache.Delete(tag); });
  return std::nullopt;
}

}  // namespace

std::optional<SdkStateCache> Cache::GetSdkStateCache(SdkCache& cache) {
  return ReadOrDiscard<SdkStateCache>(cache, kStateTag, cache.GetProtected(kStateTag));
}

void Cache::SaveSdkStateCache(SdkCache& cache, const SdkStateCache& record) {
  cache.SetProtected(kStateTag, json::WriteStored(record, {.Indented = true}));
}

void Cache::ClearSdkStateCache(SdkCache& cache) {
  cache.Delete(kStateTag);
}

std::string Cache::GetGuestId(SdkCache& cache, const std::string& distroId) {
  return cache.GetString(GuestIdCacheKey(distroId));
}

void Cache::SaveGuestId(SdkCache& cache, const std::string& distroId, const std::string& guestId) {
  cache.SetString(GuestIdCacheKey(distroId), guestId);
}

void Cache::ClearGuestId(SdkCache& cache, const std::string& distroId) {
  cache.Delete(GuestIdCacheKey(distroId));
}

std::optional<std::vector<std::string>> Cache::GetNewUsers(SdkCache& cache) {
  return ReadOrDiscard<std::vector<std::string>>(cache, kNewUsersTag, cache.GetString(kNewUsersTag));
}

void Cache::SaveNewUser(SdkCache& cache, const std::string& userId) {
  auto users = GetNewUsers(cache).value_or(std::vector<std::string>());
  if (std::ranges::count(users, userId) > 0) return;
  users.push_back(userId);
  cache.SaveObject(kNewUsersTag, users);
}

bool Cache::RemoveUser(SdkCache& cache, const std::string& userId) {
  auto users = GetNewUsers(cache);
  if (!users || std::erase(*users, userId) == 0) return false;
  cache.SaveObject(kNewUsersTag, *users);
  return true;
}

void Cache::ClearNewUser(SdkCache& cache) {
  cache.Delete(kNewUsersTag);
}

}  // namespace quillmoor::accounts
