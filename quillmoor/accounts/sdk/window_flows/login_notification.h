#pragma once

#include <string>

#include "quillmoor/accounts/sdk/events/account_results.h"
#include "quillmoor/accounts/sdk/events/login_errors.h"

namespace quillmoor::accounts {

class GenericLoginResultExtensions {
 public:
  // Tells the player how a login ended, by a toast or a dialog. `account` is what they typed, if anything. Main thread
  // only.
  static FlowResult ShowUINotification(const LoginResult& result, const std::string& account = {});
};

}  // namespace quillmoor::accounts
