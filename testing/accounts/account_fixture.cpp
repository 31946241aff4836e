/*
 * Prepares an account service with users and logs them in through the same calls that an app would
 * make. The constructor only fills in the configuration, so a test can still change it.
 * StartAccounts then builds the account state from the started core, and LogIn starts it on
 * demand.
 */
#include "testing/accounts/account_fixture.h"

#include "quillmoor/accounts/sdk/localization/localization.h"
#include "quillmoor/accounts/sdk/user_auth/user_auth_extensions.h"

namespace quillmoor::test {

using accounts::AccountStateManager;

AccountFixture::AccountFixture() {
  PasswordGrant->AllowLogin = kit::PasswordAuthAccountType::PhoneAndEmail;
  PasswordGrant->AllowRegister = {.AccountType = kit::PasswordAuthAccountType::PhoneAndEmail};
  // The configuration shares the PasswordGrant object, so later changes through that member show
  // up here too.
  Config.Distro.GrantTypes = {PasswordGrant, std::make_shared<kit::NativeAuthGrantType>(kit::LoginType::Guest)};
}

AccountStateManager& AccountFixture::StartAccounts() {
  StartCore();
  accounts::Localization::Instance().Inject(std::make_shared<accounts::ConcreteLocalization>());
  AccountStateManager::SetInstance(std::make_shared<AccountStateManager>(Core, Core->GameConfig));
  return Manager();
}

std::int64_t AccountFixture::LogIn(const std::string& account) {
  if (!AccountStateManager::HasInstance()) StartAccounts();
  Accounts.AddUser(account, kPassword);
  // The login type follows from the account's text, so one method serves both e-mail addresses and
  // phone numbers.
  const auto type = AccountStateManager::MatchAccountTypeByAccount(account);
  const auto login = accounts::UserAuthExtensions::LoginByPassword(Manager(), type, account, kPassword);
  return Await(login.ToTask()).Unwrap().User.Id;
}

}  // namespace quillmoor::test
