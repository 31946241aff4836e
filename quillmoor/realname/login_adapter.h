#pragma once

#include "quillmoor/platform/base/event.h"
#include "quillmoor/realname/common/session.h"

namespace quillmoor::realname {

class RealNameClient;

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
