#include "quillmoor/services/facades/sdk_cache.h"

#include "quillmoor/platform/engine/key_store.h"

namespace quillmoor::services {
namespace {

constexpr std::string_view kAccountTag = "LastLoginSuccessAccount";
constexpr std::string_view kPasswordTag = "LastLoginSuccessPassword";
constexpr std::string_view kUsedAccountsTag = "UsedAccounts";

}  // namespace

std::string SdkCache::GetString(std::string_view tag, std::string defaultValue) const {
  return DataHelper::Instance().GetString(KeyOf(tag), std::move(defaultValue));
}

void SdkCache::SetString(std::string_view tag, std::string value) const {
  DataHelper::Instance().SetString(KeyOf(tag), std::move(value));
}

void SdkCache::Delete(std::string_view tag) const {
  DataHelper::Instance().DeleteKey(KeyOf(tag));
}

std::string SdkCache::GetProtected(std::string_view tag) const {
  return KeyStore::Unprotect(GetString(tag));
}

void SdkCache::SetProtected(std::string_view tag, std::string_view secret) const {
  try {
    SetString(tag, KeyStore::Protect(secret));
  } catch (...) {
    LogException(std::current_exception());
    Delete(tag);
  }
}

std::string SdkCache::LastLoginSuccessAccount() const {
  return GetString(kAccountTag);
}

void SdkCache::SetLastLoginSuccessAccount(std::string account) const {
  SetString(kAccountTag, std::move(account));
}

std::string SdkCache::LastLoginSuccessPassword() const {
  return GetProtected(kPasswordTag);
}

void SdkCache::SetLastLoginSuccessPassword(std::string_view password) const {
  SetProtected(kPasswordTag, password);
}

std::vector<std::string>& SdkCache::UsedAccounts() {
  if (!_usedAccounts) _usedAccounts = GetObject<std::vector<std::string>>(kUsedAccountsTag);
  if (!_usedAccounts) SetUsedAccounts({});
  return *_usedAccounts;
}

void SdkCache::SetUsedAccounts(std::vector<std::string> accounts) {
  _usedAccounts = std::move(accounts);
  SaveUsedAccounts();
}

void SdkCache::SaveUsedAccounts() {
  SaveObject(kUsedAccountsTag, UsedAccounts());
}

void SdkCache::DeleteUsedAccounts() const {
  Delete(kUsedAccountsTag);
}

}  // namespace quillmoor::services
