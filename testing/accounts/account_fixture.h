#pragma once

#include "quillmoor/accounts/sdk/state/account_state_manager.h"
#include "testing/services/core_fixture.h"

namespace quillmoor::test {

// The account state on a started core, against the studio's account service. The distro offers password login and
// registration by phone and e-mail, and guest login. Change `Config`, then start the accounts or log in.
class AccountFixture : public CoreFixture {
 protected:
  static constexpr const char* kEmail = "a@b.com";
  static constexpr const char* kPhone = "+86 13800138000";
  static constexpr const char* kPassword = "secret1";

  AccountFixture();

  // Starts the core, the localisation and the account state, without the facade and its windows. Works after a Restart
  // too.
  accounts::AccountStateManager& StartAccounts();

  // Adds a user with kPassword to the studio and logs them in, without events or notices. Starts the accounts unless
  // they run. Gives the user's id.
  std::int64_t LogIn(const std::string& account = kEmail);

  static accounts::AccountStateManager& Manager() { return accounts::AccountStateManager::Instance(); }
  // Writable, to set up what no flow reaches in a few steps.
  static accounts::SdkState& State() { return Manager()._state; }

  // The first of `Config`'s grants.
  const std::shared_ptr<kit::PasswordAuthGrantType> PasswordGrant = std::make_shared<kit::PasswordAuthGrantType>();
};

}  // namespace quillmoor::test
