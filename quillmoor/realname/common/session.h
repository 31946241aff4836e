#pragma once

#include <optional>
#include <string>

#include "quillmoor/kit/config/login_types.h"

// What this layer knows of the accounts layer's session. Main thread only.

namespace quillmoor::realname {

// The logged-in user's id in decimal; absent when nobody is logged in.
std::optional<std::string> CurrentUserId();

// Absent also when the account has none.
std::optional<std::string> CurrentUserEmail();
std::optional<std::string> CurrentUserPhone();

// Unknown when nobody is logged in.
kit::UniversalSdkType CurrentLoginType();

}  // namespace quillmoor::realname
