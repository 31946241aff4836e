#pragma once

#include <cstdint>
#include <string>

#include "quillmoor/accounts/sdk/state/real_name_state_manager.h"
#include "quillmoor/realname/common/status.h"

// What the anti-addiction policies answer. Plain data.

namespace quillmoor::realname {

struct CanPlayResult {
  bool NeedShowAntiAddictionPopUp = false;
  bool NeedAntiAddictionPoller = false;
  // The notice can be acknowledged; otherwise it offers only to quit or to change the account.
  bool JustNotice = true;
  std::string RawMessage;
  std::string LocalizationMessage;
};

struct CanPlayError : StatusError {
  // A strict refusal blocks the game and goes on checking; any other is only a notice.
  static CanPlayError Refusal(StatusError error, bool strict) { return {std::move(error), true, !strict, strict}; }

  bool NeedShowAntiAddictionPopUp = true;
  bool JustNotice = false;
  bool NeedAntiAddictionPoller = true;
};

struct CheckAntiAddictionStatusResult {
  std::string RawMessage;
  std::string LocalizationMessage;
};

struct GetGameTimeResult {
  // The seconds that the service has counted for today.
  std::int64_t Time = 0;
};

struct UploadLoginInfoResult {};

struct GetPurchasedAmountResult {
  // Yuan, this month.
  double PurchasedAmount = 0;
};

struct UploadPurchasedAmountResult {
  std::int64_t Amount = 0;
};

using accounts::CanPurchaseError;
using accounts::CanPurchaseResult;
using accounts::CheckCanPurchase;
using CheckAntiAddictionStatusError = StatusError;
using GetGameTimeError = StatusError;
using UploadLoginInfoError = StatusError;
using GetPurchasedAmountError = StatusError;
using UploadPurchasedAmountError = StatusError;

using CheckCanPlay = services::Result<CanPlayResult, CanPlayError>;
using AntiAddictionStatus = services::Result<CheckAntiAddictionStatusResult, CheckAntiAddictionStatusError>;
using GameTime = services::Result<GetGameTimeResult, GetGameTimeError>;
using LoginReport = services::Result<UploadLoginInfoResult, UploadLoginInfoError>;
using MonthAmount = services::Result<GetPurchasedAmountResult, GetPurchasedAmountError>;
using PurchaseReport = services::Result<UploadPurchasedAmountResult, UploadPurchasedAmountError>;

inline CheckCanPurchase RefusePurchase(StatusError error) {
  return CheckCanPurchase::Err({error.StatusCode, std::move(error.RawMessage), std::move(error.LocalizationMessage)});
}

// The answers of a check that lacks its policy or the player's real-name record.
inline CheckCanPlay PlayNotVerified(bool strict) {
  return CheckCanPlay::Err(CanPlayError::Refusal(kNotVerified.Make(), strict));
}
inline CheckCanPurchase PurchaseNotVerified() {
  return RefusePurchase(kNotVerified.Make());
}

}  // namespace quillmoor::realname
