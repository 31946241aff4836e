#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "quillmoor/services/facades/data_helper.h"

namespace quillmoor::services {

// One game's entries in the app's preferences, each under "<tag>#<game id>" and saved at once. Any thread may use the
// entries; the list of used accounts is for the main thread only.
class SdkCache {
 public:
  explicit SdkCache(std::string cacheId) : CacheId(std::move(cacheId)) {}

  std::string GetString(std::string_view tag, std::string defaultValue = {}) const;
  void SetString(std::string_view tag, std::string value) const;
  void Delete(std::string_view tag) const;

  // Throws for an entry that is no JSON of a T.
  template <class T>
  std::optional<T> GetObject(std::string_view tag) const {
    return DataHelper::Instance().GetObject<T>(KeyOf(tag));
  }

  template <class T>
  void SaveObject(std::string_view tag, const T& value) const {
    DataHelper::Instance().SetObject(KeyOf(tag), value);
  }

  // Entries that are encrypted by the key store. One that was stored plain is still read, and one that no longer
  // decrypts reads as empty. When the key is not to be had, the failure is logged and the entry removed.
  std::string GetProtected(std::string_view tag) const;
  void SetProtected(std::string_view tag, std::string_view secret) const;

  std::string LastLoginSuccessAccount() const;
  void SetLastLoginSuccessAccount(std::string account) const;
  std::string LastLoginSuccessPassword() const;
  void SetLastLoginSuccessPassword(std::string_view password) const;

  // The cache's own list, loaded at first use. Changes to it are stored by `SaveUsedAccounts`.
  std::vector<std::string>& UsedAccounts();
  void SetUsedAccounts(std::vector<std::string> accounts);
  void SaveUsedAccounts();
  // Only the stored entry: a list that is loaded stays.
  void DeleteUsedAccounts() const;

  const std::string CacheId;

 private:
  std::string KeyOf(std::string_view tag) const { return std::string(tag) + '#' + CacheId; }

  std::optional<std::vector<std::string>> _usedAccounts;
};

}  // namespace quillmoor::services
