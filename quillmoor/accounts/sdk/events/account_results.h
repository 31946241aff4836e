#pragma once

#include <string>

#include "quillmoor/kit/config/login_types.h"
#include "quillmoor/services/results/result.h"

// How a login, a registration or a renewal ended, as the events report it. Plain values.

namespace quillmoor::accounts {

struct AccountSuccessResult {
  bool operator==(const AccountSuccessResult&) const = default;

  kit::UniversalSdkType SdkType{};
  bool IsRenew = false;
  bool IsOneKeyLogin = false;
};

struct AccountFailResult {
  bool operator==(const AccountFailResult&) const = default;
  std::string ToString() const;

  kit::UniversalSdkType SdkType{};
  bool IsRenew = false;
  // The service's code or a LoginErrorCode; 0 when the failure has none.
  int ErrCode = 0;
  // When a local check failed, its short name, such as "InvalidPassword".
  std::string ErrMsg;
  // What the channel reported.
  std::string OriginErrCode = "0";
  std::string OriginErrMsg;
  std::string Extra;
};

using AccountFailure = services::Failure<AccountFailResult>;
using AccountGenericResult = services::Result<AccountSuccessResult, AccountFailure>;

// The failure of a service call, with the code and message of its error body where it has one.
AccountFailure ToAccountFailure(kit::UniversalSdkType sdkType, bool isRenew, const std::exception_ptr& error);

// How a flow ended, for the window that began it.
struct FlowResult {
  bool operator==(const FlowResult&) const = default;
  std::string ToString() const;

  bool Ok = false;
  // Already translated. It may be empty.
  std::string Message;
};

}  // namespace quillmoor::accounts
