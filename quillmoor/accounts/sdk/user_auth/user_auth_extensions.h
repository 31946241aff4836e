#pragma once

#include <string>

#include "quillmoor/accounts/api/account_clients.h"
#include "quillmoor/accounts/sdk/events/account_results.h"
#include "quillmoor/accounts/sdk/events/login_errors.h"
#include "quillmoor/accounts/sdk/state/sdk_state.h"
#include "quillmoor/platform/async/stream.h"
#include "quillmoor/services/api/api_exception.h"

namespace quillmoor::accounts {

class AccountStateManager;

// The three calls that every login ends in, through the user-auth client of `accounts`. The request leaves at the call.
// Each stream yields one result, on the main thread, and never fails; before a success the session is recorded in
// `accounts` and the channel told. Main thread only.
class UserAuthExtensions {
 public:
  // Starts at the call.
  // First checks that the distro offers the type and that there is a network.
  static Stream<LoginResult> LoginByPassword(AccountStateManager& accounts, kit::UniversalSdkType type,
                                             std::string account, std::string password);
  // Starts at the call.
  static Stream<LoginResult> LoginByCredential(AccountStateManager& accounts, kit::UniversalSdkType type,
                                               std::string credential);
  // Starts at the call.
  // OneKey is recorded as Phone.
  static Stream<LoginResult> LoginByPNVS(AccountStateManager& accounts, kit::UniversalSdkType type,
                                         std::string credential);

  static LoginFailure ToLoginFailure(const services::ApiException& exception);

  // Raises the login event for the result of one of the three calls; `attempt` is its payload in case of success. A
  // failure carries the service's own code, where the result has the mapped one.
  static void RaiseLoginEvent(const AccountStateManager& accounts, const LoginResult& result,
                              const AccountSuccessResult& attempt);

  // Ends the session of the present token at the service, in the background.
  static void RevokeLatestSessionOrDefault(const UserProfileClient& client);
};

}  // namespace quillmoor::accounts
