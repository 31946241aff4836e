#include "quillmoor/accounts/sdk/state/real_name_state_manager.h"

#include "quillmoor/platform/base/log.h"

namespace quillmoor::accounts {

Stream<CheckCanPurchase> RealNameStateManager::CanPurchase(double price) const {
  if (const auto check = _canPurchaseFunc.Get()) return check(price);
  LogInfo(
      "This channel has not found any anti-addiction library implementation. If you confirm that this channel wants "
      "to completely remove the anti-addiction logic, please ignore this log.");
  return Stream<CheckCanPurchase>::Just(CheckCanPurchase::Ok({.StatusCode = kNoCheckInstalled}));
}

}  // namespace quillmoor::accounts
