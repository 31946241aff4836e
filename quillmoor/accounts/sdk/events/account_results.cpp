/*
 * Turns the outcomes of account operations into text, and a caught exception into the failure that
 * the events report.
 */
#include "quillmoor/accounts/sdk/events/account_results.h"

#include <fmt/core.h>

#include "quillmoor/services/api/api_exception.h"

namespace quillmoor::accounts {

std::string AccountFailResult::ToString() const {
  return fmt::format("{} failed with {}: {}", EnumName(SdkType), ErrCode, ErrMsg);
}

AccountFailure ToAccountFailure(kit::UniversalSdkType sdkType, bool isRenew, const std::exception_ptr& error) {
  AccountFailure failure{.Error = {.SdkType = sdkType, .IsRenew = isRenew}, .Exception = error};
  // For any other exception the code stays 0 and the message empty, but the failure still carries
  // the exception itself.
  if (const auto* refused = ErrorAs<services::ApiException>(error)) {
    failure.Error.ErrCode = refused->Result().Error;
    failure.Error.ErrMsg = refused->Result().Msg.value_or("");
  }
  return failure;
}

std::string FlowResult::ToString() const {
  return fmt::format("({}, {})", Ok ? "True" : "False", Message);
}

}  // namespace quillmoor::accounts
