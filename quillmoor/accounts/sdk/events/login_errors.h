#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "quillmoor/platform/base/error.h"
#include "quillmoor/services/results/result.h"

// The ways a login ends. Plain values.

namespace quillmoor::kit {
struct SdkError;
}  // namespace quillmoor::kit

namespace quillmoor::accounts {

struct SdkState;

enum class LoginErrorCode {
  UserNotExists = 0,
  Ok = 200,
  PNVSLoginThrottled = 429,
  InvalidArgument = 10000,
  Unauthenticated = 10001,
  FunctionNotFound = 10002,
  UnExpectError = 10003,
  PlayerHasBeenBanned = 10004,
  NetworkUnavailable = 10005,
  Timeout = 10006,
  ServiceUnavailable = 10007,
  NativeClientError = 10008,
  LoginAttemptThrottled = 10009,
  PlayerBetaAccessNotAvailable = 10010,
  PlayerBetaAccessExpired = 10011,
  PlayerBetaAccessNotStarted = 10012,
  CloseServices = 10013,
  DistroLoginNotAllowed = 10016,
  DistroNewPlayerNotAllowed = 10017,
  AccountDeactivating = 10018,
  NativeClientCancel = 20000,
  PlatformNotSupport = 20001,
  NativeClientSwitchLoginType = 20002,
  // These two do have six digits.
  Cancelled = 100014,
  InternalError = 100015,
};
BOOST_DESCRIBE_ENUM(LoginErrorCode, UserNotExists, Ok, PNVSLoginThrottled, InvalidArgument, Unauthenticated,
                    FunctionNotFound, UnExpectError, PlayerHasBeenBanned, NetworkUnavailable, Timeout,
                    ServiceUnavailable, NativeClientError, LoginAttemptThrottled, PlayerBetaAccessNotAvailable,
                    PlayerBetaAccessExpired, PlayerBetaAccessNotStarted, CloseServices, DistroLoginNotAllowed,
                    DistroNewPlayerNotAllowed, AccountDeactivating, NativeClientCancel, PlatformNotSupport,
                    NativeClientSwitchLoginType, Cancelled, InternalError)

using LoginFailure = services::Failure<LoginErrorCode>;

// A success holds the state as it was just after the login.
using LoginResult = services::Result<SdkState, LoginFailure>;

class LoginErrorCodeExtension {
 public:
  // For the player.
  static std::string Localize(LoginErrorCode code);
};

// A channel or the one-key plug-in has failed, with a code of its own.
struct NativeClientException : Error {
  NativeClientException(std::string errorCode, std::string reason)
      : Error(ErrorKind::General, errorCode + ": " + reason),
        ErrorCode(std::move(errorCode)),
        Reason(std::move(reason)) {}
  // What the channel's agent answered.
  explicit NativeClientException(const kit::SdkError& error);

  std::string ErrorCode;
  std::string Reason;
};

// Asks for another attempt to renew the session.
struct AutoRenewRetryError : Error {
  AutoRenewRetryError() : Error(ErrorKind::General, "The session could not be renewed yet.") {}
};

enum class GatewayErrorCode {
  InvalidArgument = 10000,
  Unauthenticated = 10001,
  FunctionNotFound = 10002,
  UnExpectError = 10003,
  PlayerHasBeenBanned = 10004,
  NetworkUnavailable = 10005,
  Timeout = 10006,
  AlreadyExists = 10007,
  PlayerBetaAccessNotAvailable = 10010,
  PlayerBetaAccessExpired = 10011,
  PlayerBetaAccessNotStarted = 10012,
};

// A gateway's error body: a record, never thrown.
struct GatewayException {
  static GatewayException FromJson(std::string_view json);
  static std::optional<GatewayException> TryParse(std::string_view json);

  bool Ok = false;
  GatewayErrorCode ErrorCode{};
  std::optional<std::string> Message;
};

}  // namespace quillmoor::accounts
