#pragma once

#include <optional>
#include <string>

#include "quillmoor/kit/config/login_types.h"
#include "quillmoor/platform/base/event.h"

// What this layer knows of the accounts layer's session. Main thread only.

namespace quillmoor::realname {

class RealNameClient;

// The logged-in user's id in decimal; absent when nobody is logged in.
std::optional<std::string> CurrentUserId();

// Absent also when the account has none.
std::optional<std::string> CurrentUserEmail();
std::optional<std::string> CurrentUserPhone();

// Unknown when nobody is logged in.
kit::UniversalSdkType CurrentLoginType();

// Ends the play checks and forgets the client's identity record when the player logs out.
class LoginAdapter {
 public:
  explicit LoginAdapter(RealNameClient& client);

  // Replaces this adapter's earlier subscriptions.
  // Callers use this spelling: keep it.
  void RegistCallback();

 private:
  void SdkEventsOnLogoutAction(bool isSuccess);

  RealNameClient& _client;
  Subscription _onLogin;
  Subscription _onLogout;
};

}  // namespace quillmoor::realname
