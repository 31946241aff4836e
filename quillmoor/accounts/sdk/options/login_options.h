#pragma once

#include <functional>
#include <optional>
#include <string>

#include "quillmoor/kit/config/login_types.h"

namespace quillmoor::accounts {

// How one call of `AccountSdk::Login` goes about it. A plain value.
struct LoginOptions {
  // The distro's default grant type when absent.
  std::optional<kit::UniversalSdkType> Type;
  // Whether the cached session is tried first. The type's default when absent.
  std::optional<bool> AutoRenew;
  // For the channel's agent.
  std::string Extra;
  // Told whether the renewal worked, when one was tried.
  std::function<void(bool)> AfterRenew;
  bool DisableLoadingScreen = false;
  // Makes a failed renewal the outcome, where it would otherwise be followed by a login.
  bool DisableAutoLoginAfterAutoRenew = false;
};

// AccountName, Phone and Email: the studio's own accounts, which log in by password.
bool IsPasswordType(kit::UniversalSdkType type);

// Throws for Unknown, which is what a distro without login methods has as its default.
void RequireGrantType(kit::UniversalSdkType type);

}  // namespace quillmoor::accounts
