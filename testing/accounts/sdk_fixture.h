#pragma once

#include "quillmoor/accounts/sdk/account_sdk.h"
#include "testing/services/core_fixture.h"

namespace quillmoor::test {

// A phone with the whole accounts layer and its built-in windows. The distro offers passwords and guests. Change
// `Config`, then start the SDK.
class SdkFixture : public CoreFixture {
 protected:
  SdkFixture();

  // Offers one more login method, and builds its agent in.
  void AddChannel(kit::UniversalSdkType type, kit::AndroidAgentType javaAgent);

  // Starts the core and bootstraps on it. The clock does not move.
  accounts::AccountSdk& StartSdk();
  accounts::AccountSdk& RestartSdk();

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
