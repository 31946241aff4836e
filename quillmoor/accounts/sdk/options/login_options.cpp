/*
 * Sorts login types with two checks: one tells whether a type is among the three password types,
 * the other throws InvalidOperation for Unknown.
 */
#include "quillmoor/accounts/sdk/options/login_options.h"

#include "quillmoor/platform/base/error.h"

namespace quillmoor::accounts {

using kit::UniversalSdkType;

bool IsPasswordType(UniversalSdkType type) {
  return type == UniversalSdkType::Email || type == UniversalSdkType::Phone || type == UniversalSdkType::AccountName;
}

void RequireGrantType(UniversalSdkType type) {
  if (type == UniversalSdkType::Unknown) throw Error(ErrorKind::InvalidOperation, "invalid grantType config");
}

}  // namespace quillmoor::accounts
