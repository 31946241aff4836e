#include "quillmoor/realname/login_adapter.h"

#include "quillmoor/accounts/sdk/state/account_state_manager.h"
#include "quillmoor/platform/base/log.h"
#include "quillmoor/realname/real_name_client.h"
#include "quillmoor/realname/time/anti_addiction_poller.h"

namespace quillmoor::realname {
namespace {

using accounts::AccountStateManager;
using accounts::SdkEvents;

void SdkEventsOnLoginResultForRealName(const accounts::AccountGenericResult& result) {
  if (result.IsOk()) LogInfo("[MT] Login Result For RealName: success");
}

}  // namespace

std::optional<std::string> CurrentUserId() {
  const auto id = AccountStateManager::HasInstance() ? AccountStateManager::Instance().State.User.Id : 0;
  return id != 0 ? std::optional(std::to_string(id)) : std::nullopt;
}

std::optional<std::string> CurrentUserEmail() {
  return AccountStateManager::HasInstance() ? AccountStateManager::Instance().State.User.Email : std::nullopt;
}

std::optional<std::string> CurrentUserPhone() {
  return AccountStateManager::HasInstance() ? AccountStateManager::Instance().State.User.Phone : std::nullopt;
}

kit::UniversalSdkType CurrentLoginType() {
  return AccountStateManager::Instance().State.Session.LoginBy;
}

LoginAdapter::LoginAdapter(RealNameClient& client) : _client(client) {
  RegistCallback();
}

void LoginAdapter::RegistCallback() {
  _onLogin = SdkEvents::LoginResultForRealName().Subscribe(SdkEventsOnLoginResultForRealName);
  _onLogout = SdkEvents::LogoutAction().Subscribe([this](bool isSuccess) { SdkEventsOnLogoutAction(isSuccess); });
}

void LoginAdapter::SdkEventsOnLogoutAction(bool isSuccess) {
  if (!isSuccess) return;
  AntiAddictionPoller::Instance().PausePolling();
  _client.ClearRunTimeRealNameInfo();
}

}  // namespace quillmoor::realname
