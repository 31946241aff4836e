#pragma once

#include "quillmoor/accounts/sdk/account_sdk.h"
#include "testing/accounts/account_fixture.h"

namespace quillmoor::test {

// The whole accounts layer, with the facade and its built-in windows. Change `Config`, then start the SDK.
class SdkFixture : public AccountFixture {
 protected:
  // Offers one more login method, and builds its agent in.
  void AddChannel(kit::UniversalSdkType type, kit::AndroidAgentType javaAgent);

  // Starts the core and bootstraps on it. The clock does not move.
  accounts::AccountSdk& StartSdk();
  accounts::AccountSdk& RestartSdk();

  using AccountFixture::LogIn;
  // As a guest or through a channel, and through to the end. Throws when the login fails.
  accounts::SdkState LogIn(kit::UniversalSdkType type);

  // Empties the records below and those of the studio and the Java side.
  void Forget();

  // Makes the window if there is none yet.
  static SceneObject& LoginWindow();
  bool IsLoginViewShown() const;
  bool IsLoading() const;

  std::shared_ptr<accounts::AccountSdk> Sdk;
  // Since the SDK was started.
  std::vector<std::string> Toasts;
  std::vector<accounts::AccountGenericResult> LoginEvents;
  std::vector<accounts::AccountGenericResult> RenewEvents;

 private:
  std::vector<Subscription> _recorders;
};

}  // namespace quillmoor::test
