#include "quillmoor/accounts/sdk/ui/views/window_rules.h"

#include <algorithm>

#include "quillmoor/accounts/sdk/window_flows/account_sdk_controller.h"
#include "quillmoor/platform/base/log.h"
#include "quillmoor/platform/base/text.h"
#include "quillmoor/services/core/service_core.h"
#include "quillmoor/services/facades/sdk_cache.h"

namespace quillmoor::accounts::forms {
namespace {

// A damaged list is started afresh: it must not keep the login window from opening.
std::vector<std::string>& StoredAccounts() {
  services::SdkCache& cache = AccountStateManager::Instance().GameCache();
  try {
    return cache.UsedAccounts();
  } catch (const Error& error) {
    LogWarning("Discarding the unreadable list of used accounts: {}", error.what());
    cache.SetUsedAccounts({});
    return cache.UsedAccounts();
  }
}

}  // namespace

kit::ProfileField Profile(std::optional<kit::ProfileField> kit::Profiles::* entry) {
  const auto& profiles = Distro().Profiles;
  if (profiles && (*profiles).*entry) return *((*profiles).*entry);
  return (kit::Profiles{}.*entry).value_or(kit::ProfileField{});
}

bool IsAlwaysEditable(std::optional<kit::ProfileField> kit::Profiles::* entry) {
  return Profile(entry).Editable == kit::EditableKind::Always;
}

bool AcceptsPhoneAndEmail() {
  return AccountStateManager::Instance().AcceptLoginType(kit::UniversalSdkType::Phone) &&
         AccountStateManager::Instance().AcceptLoginType(kit::UniversalSdkType::Email);
}

bool UsesComplexPasswords() {
  return Distro().AdditionalRules && Distro().AdditionalRules->UseComplexPasswordCheck;
}

bool ShowsCloudInfoButton() {
  return !Distro().AdditionalRules || Distro().AdditionalRules->ShowCloudInfoButton;
}

bool OnlyAChannelCanLogIn() {
  return AccountStateManager::Instance().OnlyLoginByOAuth() && !AccountStateManager::Instance().HasLoggedIn();
}

bool PassRegistrationGate() {
  const auto grant = kit::GrantTypesExtension::GetPasswordAuth(Distro().GrantTypes);
  if (!grant || !grant->AllowRegister || !grant->AllowRegister->Disabled) return true;
  const auto& warning = grant->AllowRegister->DisabledWarning;
  AccountSdkController::ShowMsg(IsAbsentOrEmpty(warning) ? "注册功能暂时关闭" : *warning, 2);
  return false;
}

void ResumeRememberedLogin() {
  const services::SdkCache& cache = AccountStateManager::Instance().GameCache();
  if (AccountStateManager::Instance().HasLoggedIn() || cache.LastLoginSuccessAccount().empty()) return;
  if (!cache.LastLoginSuccessPassword().empty()) AccountSdkController::DefaultLogin().Forget();
}

std::vector<std::string> UsedAccounts() {
  return StoredAccounts();
}

void AddUsedAccount(const std::string& account) {
  auto& accounts = StoredAccounts();
  if (const auto known = std::ranges::find(accounts, account); known != accounts.end()) accounts.erase(known);
  accounts.insert(accounts.begin(), account);
  AccountStateManager::Instance().GameCache().SaveUsedAccounts();
}

std::string GameLanguage() {
  return AccountStateManager::Instance().Core->Context->GameLang();
}

}  // namespace quillmoor::accounts::forms
