/*
 * Turns login error codes into text for the player and JSON error bodies into GatewayException
 * records. FromJson lets a parse error through, while TryParse answers with an empty optional.
 */
#include "quillmoor/accounts/sdk/events/login_errors.h"

#include "quillmoor/accounts/sdk/localization/phrases.h"
#include "quillmoor/kit/agents/sdk_callback.h"
#include "quillmoor/platform/json/json.h"

namespace quillmoor::accounts {

constexpr auto JsonFields(Tag<GatewayException>) {
  return Fields(Field("ok", &GatewayException::Ok), Field("errorCode", &GatewayException::ErrorCode),
                Field("message", &GatewayException::Message));
}

// Delegates so that both constructors build the same text: code "7" with message "denied" reads
// "7: denied".
NativeClientException::NativeClientException(const kit::SdkError& error)
    : NativeClientException(error.errorCode, error.message) {}

std::string LoginErrorCodeExtension::Localize(LoginErrorCode code) {
  using enum LoginErrorCode;
  switch (code) {
    case UserNotExists:
      return Localized(phrases::kNotRegistered);
    case InvalidArgument:
    case Unauthenticated:
      return Localized(phrases::kWrongPassword);
    case PNVSLoginThrottled:
    // Both throttles, 429 and 10009, share one text.
    case LoginAttemptThrottled:
      return Localized(LegacyErrCode::Operate_too_often);
    case PlayerHasBeenBanned:
      return Localized(LegacyErrCode::Account_forbidden);
    case NetworkUnavailable:
      return Localized(LegacyErrCode::ConnectError);
    case PlayerBetaAccessNotAvailable:
      // This text and the next three are returned as they stand, without a lookup by Localized.
      return "该账号无测试资格";
    case PlayerBetaAccessExpired:
      return "测试已结束";
    case PlayerBetaAccessNotStarted:
      return "游戏暂未开启";
    case CloseServices:
      return "服务已停止";
    case InternalError:
      return Localized(LegacyErrCode::Net_err_try_again);
    // Codes without a case of their own end here, for example Timeout and Cancelled.
    default:
      return Localized(LegacyErrCode::Unknow_error);
  }
}

GatewayException GatewayException::FromJson(std::string_view json) {
  return json::Read<GatewayException>(json);
}

std::optional<GatewayException> GatewayException::TryParse(std::string_view json) {
  try {
    return json::Read<std::optional<GatewayException>>(json);
  } catch (const Error&) {
    // Only Error becomes an empty result; exceptions of other types still reach the caller.
    return std::nullopt;
  }
}

}  // namespace quillmoor::accounts
