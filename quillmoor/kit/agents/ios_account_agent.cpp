/*
 * Signs the player in through an Apple client and turns its answers into the login events of the
 * hub. SetClientFactory has to run before Init, which asks for the client once and works without
 * one. The client's callbacks run inside its Update, which OnUpdate calls each time. A credential
 * that is accepted leaves its user id in Preferences, and a revoked or missing one removes it.
 */
#include "quillmoor/kit/agents/ios_account_agent.h"

#include "quillmoor/kit/agents/agent_hub.h"
#include "quillmoor/kit/config/sdk_config_manager.h"
#include "quillmoor/kit/storage/crypt_util.h"
#include "quillmoor/kit/storage/json_util.h"
#include "quillmoor/platform/base/app_static.h"
#include "quillmoor/platform/base/date_time.h"
#include "quillmoor/platform/base/log.h"
#include "quillmoor/platform/engine/app.h"
#include "quillmoor/platform/engine/preferences.h"

namespace quillmoor::kit {
namespace {

constexpr auto kUnsupportedPlatform = "当前平台不支持apple登录";

AppStatic<IOSAccountAgent::ClientFactory> clientFactory;

std::string GetCustomNonce() {
  // From 0 to 999, without padding: at 42 ms, package com.game and version 1.0 give the MD5 of
  // "42com.game:1.0".
  const auto millisecond = Instant::UtcNow().ToUnixMilliseconds() % 1000;
  const auto packageName = SdkConfigManager::buildConfig()->packageName.value_or("");
  return CryptUtil::GetMD5(fmt::format("{0}{1}:{2}", millisecond, packageName, App::Version()));
}

// Any code but the authorization's own counts as unknown.
AppleAuthorizationError AuthorizationErrorOf(const AppleError& error) {
  using enum AppleAuthorizationError;
  // The enum's underlying type is int, so converting any code is well defined and the range can be
  // checked afterwards. 1001 gives Canceled, 7 gives Unknown. The check relies on the values being
  // contiguous, with Failed the last.
  const auto code = static_cast<AppleAuthorizationError>(error.Code);
  return code >= Unknown && code <= Failed ? code : Unknown;
}

void LogFailure(std::string_view what, const AppleError& error) {
  LogWarning("{} {} {}", what, EnumName(AuthorizationErrorOf(error)), error.LocalizedDescription);
}

}  // namespace

void IOSAccountAgent::SetClientFactory(ClientFactory factory) {
  *clientFactory = std::move(factory);
}

IOSAccountAgent::IOSAccountAgent() {
  Receive("AttemptQuickLogin", &IOSAccountAgent::AttemptQuickLogin);
  Receive("CheckCredentialStatusForUserId", &IOSAccountAgent::CheckCredentialStatusForUserId);
}

void IOSAccountAgent::Init() {
  // Reported before the client is known, and even when there is none: the hub counts as
  // initialised only once every account agent is.
  recvSdkInitSuccess("");
  if (*clientFactory) _signInClient = (*clientFactory)();
  if (!_signInClient) return LogInfo(kUnsupportedPlatform);
  _signInClient->SetRevokedHandler([](const std::string& text) {
    LogInfo("Received revoked callback {}", text);
    Preferences::DeleteKey(APPLE_USER_ID_KEY);
  });
}

void IOSAccountAgent::OnUpdate() {
  if (_signInClient) _signInClient->Update();
}

void IOSAccountAgent::SignInWithApple() {
  if (!ExpectClient()) return;
  const auto onError = [this](const AppleError& error) {
    LogFailure("Sign in with Apple failed", error);
    Fail(static_cast<int>(AuthorizationErrorOf(error)), error.LocalizedDescription);
  };
  _signInClient->Login({.IncludeEmail = true, .Nonce = GetCustomNonce()},
                       std::bind_front(&IOSAccountAgent::Accept, this), onError);
}

void IOSAccountAgent::AttemptQuickLogin() {
  if (!ExpectClient()) return;
  const auto onError = [this](const AppleError& error) {
    LogFailure("Quick Login Failed", error);
    // The quick failure is only logged; the outcome of the dialog is what the listeners get.
    SignInWithApple();
  };
  _signInClient->QuickLogin({.Nonce = GetCustomNonce()}, std::bind_front(&IOSAccountAgent::Accept, this), onError);
}

void IOSAccountAgent::CheckCredentialStatusForUserId(const std::string& appleUserId) {
  if (!ExpectClient()) return;
  // The id is copied, since the answer comes in a later Update, when the caller's string may be
  // gone.
  const auto onState = [this, appleUserId](AppleCredentialState state) { Apply(state, appleUserId); };
  _signInClient->GetCredentialState(appleUserId, onState, [this](const AppleError& error) {
    LogWarning(
        "[中台] Sign in with Apple failed Code ： {0}， LocalizedDescription ：{1}， LocalizedFailureReason ：{2}",
        error.Code, error.LocalizedDescription, error.LocalizedFailureReason);
    // Unlike a sign-in failure, the code goes out as it came: -7 stays "-7" instead of becoming
    // 1000.
    Fail(error.Code, error.LocalizedFailureReason);
  });
}

// Whoever asked waits for an answer, so without a client the answer is a failure.
bool IOSAccountAgent::ExpectClient() {
  if (!_signInClient) Fail(static_cast<int>(AppleAuthorizationError::Unknown), kUnsupportedPlatform);
  return _signInClient != nullptr;
}

void IOSAccountAgent::Accept(const AppleCredential& credential) {
  // Only the user id is kept. The email and the token leave solely in the login text.
  Preferences::SetString(APPLE_USER_ID_KEY, credential.User);
  recvLogin(JsonUtil::ToJson(credential));
}

void IOSAccountAgent::Apply(AppleCredentialState state, const std::string& appleUserId) {
  switch (state) {
    case AppleCredentialState::Authorized:
      return recvLogin(JsonUtil::ToJson(ParamLogin{.uid = appleUserId}));
    case AppleCredentialState::Revoked:
    case AppleCredentialState::NotFound:
      Preferences::DeleteKey(APPLE_USER_ID_KEY);
      // Sends the state's own number, such as "0" for Revoked, which cannot be confused with the
      // authorization errors, as those start at 1000.
      return Fail(static_cast<int>(state), EnumName(state));
    case AppleCredentialState::Transferred:
      return;
  }
}

void IOSAccountAgent::Fail(int code, std::string message) {
  Hub().Callback().OnLoginFail({.errorCode = std::to_string(code), .message = std::move(message)}, *this);
}

}  // namespace quillmoor::kit
