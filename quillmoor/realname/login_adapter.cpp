/*
 * Ties the account SDK's login and logout events to the real-name feature. A login is only logged;
 * a successful logout stops the play checks and clears the identity record.
 */
#include "quillmoor/realname/login_adapter.h"

#include "quillmoor/accounts/sdk/state/account_state_manager.h"
#include "quillmoor/platform/base/log.h"
#include "quillmoor/realname/anti_addiction_poller.h"
#include "quillmoor/realname/real_name_client.h"

namespace quillmoor::realname {
namespace {

using accounts::SdkEvents;

// A failed login passes without a log line.
void SdkEventsOnLoginResultForRealName(const accounts::AccountGenericResult& result) {
  if (result.IsOk()) LogInfo("[MT] Login Result For RealName: success");
}

}  // namespace

LoginAdapter::LoginAdapter(RealNameClient& client) : _client(client) {
  RegistCallback();
}

void LoginAdapter::RegistCallback() {
  _onLogin = SdkEvents::LoginResultForRealName().Subscribe(SdkEventsOnLoginResultForRealName);
  // The handler captures this adapter, so the adapter must live as long as the subscription.
  _onLogout = SdkEvents::LogoutAction().Subscribe([this](bool isSuccess) { SdkEventsOnLogoutAction(isSuccess); });
}

void LoginAdapter::SdkEventsOnLogoutAction(bool isSuccess) {
  // After a failed logout the player is still logged in, so the checks and the record stay.
  if (!isSuccess) return;
  AntiAddictionPoller::Instance().PausePolling();
  _client.ClearRunTimeRealNameInfo();
}

}  // namespace quillmoor::realname
