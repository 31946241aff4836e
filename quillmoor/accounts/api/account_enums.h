#pragma once

#include "quillmoor/platform/base/enum_names.h"

// The account service's enumerations, which travel as numbers. The error kinds are the codes in its error bodies.

namespace quillmoor::accounts {

struct UserAuthService {
  // The service's own numbering, which parts from kit::UniversalSdkType at 18. Nothing converts between the two, so
  // never cast one to the other.
  enum class LoginType {
    Unknown = 0,
    AccountName = 1,
    Phone = 2,
    Email = 3,
    Carrier = 4,
    Sms = 5,
    HuLuXia = 6,
    Google = 8,
    AppleGameCenter = 9,
    Steam = 10,
    Guest = 11,
    Apple = 12,
    Bilibili = 13,
    ZuvezUve = 14,
    FourThreeNineNine = 15,
    GooglePlay = 16,
    TapTap = 17,
    LianYun233 = 18,
    XiaoMi = 19,
    HeZi4399 = 20,
    Uc = 21,
    Game7723 = 22,
    ByteDance = 23,
    KuaiShou = 24,
    BaiDu = 25,
    Facebook = 26,
    MuMu = 27,
    OneKey = 28,
    HuaWei = 29,
    Oppo = 30,
    Vivo = 31,
  };
};

// Where a verification code is sent.
enum class VerificationKind { Email = 1, Phone = 2 };

// The codes of the service's error bodies. They share names with accounts::LoginErrorCode but not numbers (10007 is
// AlreadyExists here and ServiceUnavailable there): a code becomes a LoginErrorCode only through the table of
// UserAuthExtensions::ToLoginFailure, so never cast one to the other.
enum class LoginErrorKind {
  UserNotExists = 0,
  Ok = 200,
  InvalidArgument = 10000,
  Unauthenticated = 10001,
  FunctionNotFound = 10002,
  UnExpectError = 10003,
  PlayerHasBeenBanned = 10004,
  NetworkUnavailable = 10005,
  Timeout = 10006,
  AlreadyExists = 10007,
  NativeClientError = 10008,
  LoginAttemptThrottled = 10009,
  AccountDeactivating = 10018,
  HarmonyAlreadyBound = 10019,
  HarmonyUnAuthorizePhone = 10020,
  HarmonyTokenInvalid = 10021,
};

enum class BindErrorKind {
  AlreadyExists = 0,
  NotFound = 1,
  Unauthenticated = 2,
  InvalidArgument = 3,
  UnExpected = 4,
};

enum class InspectErrorKind { InvalidArgument = 0, InternalError = 1, UnExpected = 2, NativeClientError = 3 };
BOOST_DESCRIBE_ENUM(InspectErrorKind, InvalidArgument, InternalError, UnExpected, NativeClientError)

enum class SendVerificationCodeErrorCode { SendNotificationFailed = 0, InvalidArgument = 1, UnExpectError = 2 };

enum class ValidateVerificationCodeErrorCode { SendNotificationFailed = 0, InvalidArgument = 1, UnExpectError = 2 };

enum class UpdatePasswordAuthInfoErrorKind {
  None = 0,
  MissingVerificationCode = 1,
  MissingPassword = 2,
  InvalidAccountType = 3,
  VerificationCodeNotValid = 4,
  ValidateFailedPasswordNotCorrect = 5,
  ValidateFailedEmailAlreadyValidated = 6,
  ValidateFailedAlreadySet = 7,
  ValidateFailedAccountAlreadyTaken = 8,
  UnExpectError = 9,
};

enum class RegisterErrorCode { UserAlreadyExists = 1, InvalidArgument = 2, UnExpectError = 3 };

enum class ResetPasswordErrCode { UserNotExists = 1, InvalidArgument = 2, Unauthenticated = 3, UnExpectError = 4 };

}  // namespace quillmoor::accounts
