#include "quillmoor/accounts/sdk/user_auth/user_auth_extensions.h"

#include <algorithm>

#include "quillmoor/accounts/sdk/localization/phrases.h"
#include "quillmoor/accounts/sdk/state/account_state_manager.h"
#include "quillmoor/kit/agents/agent_hub.h"
#include "quillmoor/platform/base/log.h"
#include "quillmoor/platform/base/numbers.h"
#include "quillmoor/platform/base/text.h"
#include "quillmoor/platform/engine/device.h"
#include "quillmoor/platform/json/value.h"

namespace quillmoor::accounts {
namespace {

using kit::UniversalSdkType;
using services::ApiException;
using services::CommonErrorCodes;
using services::DetailOf;
using enum LoginErrorCode;

constexpr std::pair<CommonErrorCodes, LoginErrorCode> kCommonCodes[] = {
    {CommonErrorCodes::SUCCESS, UserNotExists},        {CommonErrorCodes::INVALID_INPUT, InvalidArgument},
    {CommonErrorCodes::NOT_FOUND, UserNotExists},      {CommonErrorCodes::TEMPORARY_UNAVAILABLE, ServiceUnavailable},
    {CommonErrorCodes::CLOSED, CloseServices},         {CommonErrorCodes::NETWORK_UNREACHABLE, NetworkUnavailable},
    {CommonErrorCodes::NETWORK_TIMEOUT, Timeout},      {CommonErrorCodes::NETWORK_UNTRUSTED, NetworkUnavailable},
    {CommonErrorCodes::INTERNAL_ERROR, InternalError},
};

// The service means by these numbers what we do.
constexpr LoginErrorCode kSharedCodes[] = {
    PNVSLoginThrottled,
    InvalidArgument,
    Unauthenticated,
    PlayerHasBeenBanned,
    LoginAttemptThrottled,
    PlayerBetaAccessNotAvailable,
    PlayerBetaAccessExpired,
    PlayerBetaAccessNotStarted,
    CloseServices,
    DistroLoginNotAllowed,
    DistroNewPlayerNotAllowed,
    AccountDeactivating,
    InternalError,
};

LoginErrorCode CodeOf(const services::ErrorResponse& response) {
  for (const auto& [common, code] : kCommonCodes) {
    if (response.Is(common)) return code;
  }
  const auto same = static_cast<LoginErrorCode>(response.Error);
  return std::ranges::count(kSharedCodes, same) > 0 ? same : UnExpectError;
}

Stream<LoginResult> Refuse(LoginFailure failure) {
  return Stream<LoginResult>::Just(LoginResult::Err(std::move(failure)));
}

void ConfirmToChannel(UniversalSdkType type, const LoginReply& reply) {
  auto& hub = kit::AgentHub::Instance();
  const auto& native = reply.NativeUser;
  const bool byChannel = native && !IsAbsentOrEmpty(native->Id) && type != UniversalSdkType::Guest;
  hub.userInfo.SetUserId(byChannel ? native->Id : std::to_string(ProfileOf(reply).Id));
  hub.userInfo.SetUserName(byChannel ? native->Name : "");
  hub.Account().callLoginConfirmSuccess(byChannel ? native->Extra.value_or("") : "");
}

LoginResult Accept(AccountStateManager& accounts, UniversalSdkType type, const LoginReply& reply) {
  LogInfo("login success, type: {}", EnumName(type));
  if (type == UniversalSdkType::OneKey) type = UniversalSdkType::Phone;
  accounts.Login(type, reply);
  ConfirmToChannel(type, reply);
  return LoginResult::Ok(accounts.State());
}

// Passes on what is neither the service's answer nor the network's fault.
LoginFailure ExpectedFailure(AccountStateManager& accounts, UniversalSdkType type, const std::exception_ptr& error) {
  if (const auto* refused = ErrorAs<ApiException>(error)) {
    auto failure = UserAuthExtensions::ToLoginFailure(*refused);
    if (failure.Error == PlayerHasBeenBanned) accounts.HandleBanInfo(failure.Details);
    LogError("login failed, type: {}, e: {}, message: {}, error: {}, description: {}", EnumName(type), Describe(error),
             MessageOf(error), EnumName(failure.Error), failure.Description);
    return failure;
  }
  if (KindOf(error) != ErrorKind::HttpRequest) std::rethrow_exception(error);
  return {NetworkUnavailable, LoginErrorCodeExtension::Localize(NetworkUnavailable), {}, error};
}

LoginFailure UnexpectedFailure(UniversalSdkType type, const std::exception_ptr& error) {
  LogError("login failed and got unknown exception, type: {}, e: {}, message: {}", EnumName(type), Describe(error),
           MessageOf(error));
  LogException(error);
  return {UnExpectError, LoginErrorCodeExtension::Localize(InternalError), {}, error};
}

// The reply is handled inside the stream, so that it changes nothing once the subscriber has left.
Stream<LoginResult> SetupAgentHubUserInfoAndCatchApiException(AccountStateManager& accounts, UniversalSdkType type,
                                                              Task<LoginReply> call) {
  const auto manager = accounts.shared_from_this();
  return Stream<LoginReply>::FromTask(std::move(call))
      .ObserveOnMainThread()
      .Map([manager, type](const LoginReply& reply) { return Accept(*manager, type, reply); })
      .Catch([manager, type](std::exception_ptr error) { return Refuse(ExpectedFailure(*manager, type, error)); })
      .Catch([type](std::exception_ptr error) { return Refuse(UnexpectedFailure(type, error)); });
}

}  // namespace

Stream<LoginResult> UserAuthExtensions::LoginByPassword(AccountStateManager& accounts, UniversalSdkType type,
                                                        std::string account, std::string password) {
  if (!accounts.AcceptLoginType(type) && !accounts.OnlyLoginByOAuth()) {
    return Refuse({.Error = InvalidArgument, .Description = Localized(phrases::kLoginTypeNotOffered)});
  }
  if (!Device::IsOnline()) {
    return Refuse({.Error = NetworkUnavailable, .Description = Localized(LegacyErrCode::ConnectError)});
  }
  const LoginArgs args{.LoginType = type, .Account = std::move(account), .Password = std::move(password)};
  return SetupAgentHubUserInfoAndCatchApiException(accounts, type, accounts.Client.UserAuth.LoginAsync(args));
}

Stream<LoginResult> UserAuthExtensions::LoginByCredential(AccountStateManager& accounts, UniversalSdkType type,
                                                          std::string credential) {
  const LoginArgs args{.LoginType = type, .Credential = std::move(credential)};
  return SetupAgentHubUserInfoAndCatchApiException(accounts, type, accounts.Client.UserAuth.LoginAsync(args));
}

Stream<LoginResult> UserAuthExtensions::LoginByPNVS(AccountStateManager& accounts, UniversalSdkType type,
                                                    std::string credential) {
  const LoginArgs args{.LoginType = type, .Credential = std::move(credential)};
  return SetupAgentHubUserInfoAndCatchApiException(accounts, type, accounts.Client.UserAuth.PNVSLoginAsync(args));
}

LoginFailure UserAuthExtensions::ToLoginFailure(const ApiException& exception) {
  const auto code = CodeOf(exception.Result());
  const auto& details = exception.Result().Errordetails;
  return {code, DetailOf(details, "localizedDetail").value_or(LoginErrorCodeExtension::Localize(code)), details,
          std::make_exception_ptr(exception)};
}

void UserAuthExtensions::RaiseLoginEvent(const AccountStateManager& accounts, const LoginResult& result,
                                         const AccountSuccessResult& attempt) {
  if (result.IsOk()) return SdkEvents::OnLoginResultAction(AccountGenericResult::Ok(attempt));

  auto failure = ToAccountFailure(attempt.SdkType, false, result.Error.Exception);
  failure.Description = result.Error.Description;
  const auto* refusal = ErrorAs<ApiException>(result.Error.Exception);
  if (refusal) {
    failure.Details = refusal->Result().Errordetails;
  } else {
    failure.Error.ErrCode = static_cast<int>(InternalError);
    failure.Error.ErrMsg = "unknown exception";
  }
  SdkEvents::OnLoginResultAction(AccountGenericResult::Err(std::move(failure)));

  if (refusal) return;
  LogError(json::Value(json::Object{{"API", accounts.Client.UserAuth.BaseUrl()}}).ToString());
}

void UserAuthExtensions::RevokeLatestSessionOrDefault(const UserProfileClient& client) {
  client.LogoutAsync().OnDone([](const Task<LogoutReply>& done) {
    if (const auto error = done.Failure()) LogWarning("RevokeLatestSessionOrDefault failed: {}", Describe(error));
  });
}

}  // namespace quillmoor::accounts
