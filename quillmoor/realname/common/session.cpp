/*
 * Reads the accounts layer's state at each call and keeps no copy, so a change of account shows in
 * the next answer.
 */
#include "quillmoor/realname/common/session.h"

#include "quillmoor/accounts/sdk/state/account_state_manager.h"

namespace quillmoor::realname {

using accounts::AccountStateManager;

std::optional<std::string> CurrentUserId() {
  // Id 0 stands for nobody logged in, also when there is no account manager, so callers never
  // receive "0".
  const auto id = AccountStateManager::HasInstance() ? AccountStateManager::Instance().State().User.Id : 0;
  return id != 0 ? std::optional(std::to_string(id)) : std::nullopt;
}

std::optional<std::string> CurrentUserEmail() {
  return AccountStateManager::HasInstance() ? AccountStateManager::Instance().State().User.Email : std::nullopt;
}

std::optional<std::string> CurrentUserPhone() {
  return AccountStateManager::HasInstance() ? AccountStateManager::Instance().State().User.Phone : std::nullopt;
}

kit::UniversalSdkType CurrentLoginType() {
  return AccountStateManager::Instance().State().Session.LoginBy;
}

}  // namespace quillmoor::realname
