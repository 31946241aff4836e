#include "quillmoor/accounts/sdk/events/account_results.h"

#include <fmt/core.h>

namespace quillmoor::accounts {

std::string AccountFailResult::ToString() const {
  return fmt::format("{} failed with {}: {}", EnumName(SdkType), ErrCode, ErrMsg);
}

}  // namespace quillmoor::accounts
