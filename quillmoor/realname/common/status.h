#pragma once

#include <string>
#include <string_view>

#include "quillmoor/accounts/sdk/localization/localization.h"
#include "quillmoor/services/results/result.h"

// How the real-name and anti-addiction operations fail. Plain values.

namespace quillmoor::realname {

using accounts::Localized;
using accounts::Phrase;

// The values of every `StatusCode` in this layer, beside the HTTP statuses that a service's refusal keeps.
namespace status {

inline constexpr int kNetworkUnreachable = 30;
inline constexpr int kTimeout = 31;
inline constexpr int kTransportFailure = 100;
inline constexpr int kRejected = 300;
inline constexpr int kPending = 301;
inline constexpr int kNoIdentity = 404;
inline constexpr int kCertificateFailure = 501;
inline constexpr int kUnknownFailure = 502;
inline constexpr int kOutsidePlayHours = 505;
inline constexpr int kInvalidInput = 1001;
inline constexpr int kChangedAccount = 1002;
inline constexpr int kQuit = 1003;
inline constexpr int kAboveOnceLimit = 1004;
inline constexpr int kAboveMonthlyLimit = 1005;
inline constexpr int kNoPaymentBracket = 1006;
inline constexpr int kTooYoungToPay = 1007;
inline constexpr int kBelowAgeRating = 1011;
inline constexpr int kUnder18InVietnam = 1012;
inline constexpr int kDailyLimitReached = 1014;
inline constexpr int kReportNotSupported = 1015;
inline constexpr int kNotVerified = 1016;

// These two come with a purchase that is allowed although the service was not heard.
inline constexpr int kAmountUnknown = 1009;
inline constexpr int kThrottled = 1010;

}  // namespace status

struct StatusError {
  std::string ToString() const { return "code " + std::to_string(StatusCode) + ": " + RawMessage; }

  int StatusCode = 0;
  // For logs and callers.
  std::string RawMessage;
  // For the player.
  std::string LocalizationMessage;
};

// An error that is always the same, before its text is translated.
struct KnownError {
  StatusError Make() const { return {StatusCode, std::string(RawMessage), Localized(Text)}; }

  int StatusCode = 0;
  std::string_view RawMessage;
  Phrase Text;
};

inline constexpr KnownError kUserQuitGame{status::kQuit, "user quit game", {"realname/quit_game", "用户退出游戏"}};
inline constexpr KnownError kNotVerified{
    status::kNotVerified,
    "Can not play, not verified",
    {"antiaddiction/can_not_play_not_verified", "未登录或实名认证未完成，请先登录或完成实名认证后继续游戏"}};

}  // namespace quillmoor::realname
