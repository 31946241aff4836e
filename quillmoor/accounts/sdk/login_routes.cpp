#include <algorithm>

#include "quillmoor/accounts/sdk/account_sdk.h"
#include "quillmoor/accounts/sdk/events/event_system.h"
#include "quillmoor/accounts/sdk/localization/phrases.h"
#include "quillmoor/accounts/sdk/state/cache.h"
#include "quillmoor/accounts/sdk/ui/account_sdk_ui_facade.h"
#include "quillmoor/accounts/sdk/user_auth/user_auth_extensions.h"
#include "quillmoor/accounts/sdk/window_flows/account_sdk_controller.h"
#include "quillmoor/accounts/sdk/window_flows/login_notification.h"
#include "quillmoor/kit/agents/agent_hub.h"
#include "quillmoor/platform/base/log.h"
#include "quillmoor/platform/base/text.h"
#include "quillmoor/platform/json/value.h"
#include "quillmoor/services/core/service_core.h"

// The operations of AccountSdk that log a player in and out, by whichever route the login type asks for.

namespace quillmoor::accounts {
namespace {

using kit::UniversalSdkType;
using LoginStream = Stream<LoginResult>;
using enum LoginErrorCode;

constexpr float kLoadingSeconds = 15;

bool FailedWith(const LoginResult& result, std::initializer_list<LoginErrorCode> codes) {
  return !result.IsOk() && std::ranges::count(codes, result.Error.Error) > 0;
}

void PresentUnless(const LoginResult& result, std::initializer_list<LoginErrorCode> quietCodes) {
  if (!FailedWith(result, quietCodes)) GenericLoginResultExtensions::ShowUINotification(result);
}

LoginStream CredentialLogin(AccountStateManager& manager, UniversalSdkType type, std::string credential) {
  return UserAuthExtensions::LoginByCredential(manager, type, std::move(credential))
      .Do([manager = manager.shared_from_this(), type](const LoginResult& result) {
        UserAuthExtensions::RaiseLoginEvent(*manager, result, {.SdkType = type});
      });
}

LoginStream GuestLogin(AccountStateManager& manager) {
  const auto& context = *manager.Core->Context;
  const json::Value credential = json::Object{{"UniqueId", context.UniqueId()},
                                              {"guestId", Cache::GetGuestId(manager.GameCache(), context.DistroId())}};
  return CredentialLogin(manager, UniversalSdkType::Guest, credential.ToString())
      .Do([manager = manager.shared_from_this(), distroId = context.DistroId()](const LoginResult& result) {
        const auto& identity = result.Data.User.NativeUserInfo;
        if (result.IsOk() && identity && !IsAbsentOrEmpty(identity->Id)) {
          Cache::SaveGuestId(manager->GameCache(), distroId, *identity->Id);
        }
        GenericLoginResultExtensions::ShowUINotification(result);
      });
}

LoginResult ReportAgentFailure(UniversalSdkType type, const kit::SdkError& error) {
  LogInfo("login failed, native error: {}", error.errorCode);
  const AccountFailResult payload{.SdkType = type,
                                  .ErrCode = static_cast<int>(NativeClientError),
                                  .OriginErrCode = error.errorCode,
                                  .OriginErrMsg = error.message};
  SdkEvents::OnLoginResultAction(AccountGenericResult::Err({.Error = payload}));
  return LoginResult::Err(
      {.Error = NativeClientError, .Exception = std::make_exception_ptr(NativeClientException(error))});
}

LoginResult ResultOfEvent(const AccountStateManager& manager, const AccountGenericResult& event) {
  if (event.IsOk()) return LoginResult::Ok(manager.State());
  const auto& failure = event.Error;
  return LoginResult::Err({.Error = static_cast<LoginErrorCode>(failure.Error.ErrCode),
                           .Description = failure.Description,
                           .Details = failure.Details});
}

// Ends with the first login event, whichever flow raises it, or when the player leaves the window.
LoginStream PasswordWindow(const AccountStateManager& manager) {
  return LoginStream::Create([manager = manager.shared_from_this()](const Emitter<LoginResult>& out) {
    for (const auto closing : {NewUIEvents::CloseCloudSaveView, NewUIEvents::CloseLoginView}) {
      out.Hold(EventSystem::Listen(closing, [out] { out.Finish(LoginResult::Err({.Error = Cancelled})); }));
    }
    out.Hold(SdkEvents::LoginResultAction().Subscribe(
        [manager, out](const auto& event) { out.Finish(ResultOfEvent(*manager, event)); }));
    auto& window = AccountSdkUIFacade::GetAccountSdkUIFacade();
    window.ShowView();
    window.ShowPasswordLoginUI();
  });
}

// The channel is told to log out when the service has not taken its login, so that the next attempt starts afresh.
void FollowChannel(const LoginResult& outcome) {
  if (outcome.IsOk()) AccountSdkController::ListenForAgentLogout();
  if (FailedWith(outcome, {Unauthenticated, UnExpectError})) {
    LogFailureOf([] { kit::AgentHub::Instance().Account().callLogout(""); });
  }
}

// One call of Login, whose options are all filled in. The streams that it makes keep it alive.
class LoginRun : public std::enable_shared_from_this<LoginRun> {
 public:
  LoginRun(std::shared_ptr<const AccountSdk> sdk, LoginOptions options)
      : _sdk(std::move(sdk)), _options(std::move(options)), _type(*_options.Type) {}

  LoginStream Start() const { return *_options.AutoRenew && _sdk->HasSession() ? ByRenewal() : ByType(); }

 private:
  template <class Method>
  auto Then(Method method) const {
    return std::bind_front(method, shared_from_this());
  }

  LoginStream ByRenewal() const {
    ShowLoading();
    return _sdk->Renew(_type).FlatMap(Then(&LoginRun::AfterRenewal));
  }

  LoginStream AfterRenewal(const LoginResult& result) const {
    HideLoading();
    PresentUnless(result, {Unauthenticated});
    if (_options.AfterRenew) LogFailureOf([&] { _options.AfterRenew(result.IsOk()); });
    if (result.IsOk()) return LoginStream::Just(LoginResult::Ok(AccountStateManager::Instance().State()));
    if (!_options.DisableAutoLoginAfterAutoRenew) return ByType();
    if (FailedWith(result, {Unauthenticated})) AccountStateManager::Instance().ExternalLogout();
    return LoginStream::Just(result);
  }

  LoginStream ByType() const {
    RequireGrantType(_type);
    if (!AccountStateManager::Instance().AcceptLoginType(_type)) {
      const auto text = Localized(phrases::kLoginTypeNotOffered);
      return LoginStream::Just(LoginResult::Err({.Error = InvalidArgument, .Description = text}));
    }
    if (IsPasswordType(_type)) return LoginStream::Defer(Then(&LoginRun::ByPassword)).SubscribeOnMainThread();

    ShowLoading();
    try {
      return (_type == UniversalSdkType::Guest ? GuestLogin(AccountStateManager::Instance()) : ByChannel())
          .Finally(Then(&LoginRun::HideLoading));
    } catch (...) {
      HideLoading();
      throw;
    }
  }

  LoginStream ByPassword() const {
    if (!AccountStateManager::Instance().AcceptOneKeyLoginType(_type))
      return PasswordWindow(AccountStateManager::Instance());
    ShowLoading();
    return _sdk->TryOneKeyLogin(_options).FlatMap(Then(&LoginRun::AfterOneKey)).Finally(Then(&LoginRun::HideLoading));
  }

  LoginStream AfterOneKey(const LoginResult& result) const {
    HideLoading();
    PresentUnless(result, {Unauthenticated, NativeClientError, NativeClientCancel, NativeClientSwitchLoginType,
                           PlatformNotSupport});
    return result.IsOk() || FailedWith(result, {NativeClientCancel}) ? LoginStream::Just(result)
                                                                     : PasswordWindow(AccountStateManager::Instance());
  }

  LoginStream ByChannel() const {
    if (!*_options.AutoRenew) {
      UserAuthExtensions::RevokeLatestSessionOrDefault(AccountStateManager::Instance().Client.UserProfile);
    }
    return _sdk->AgentLogin(_type, _options.Extra)
        .FlatMap([sdk = _sdk, type = _type](const AccountSdk::AgentLoginResult& answer) {
          if (!answer.IsOk()) return LoginStream::Just(ReportAgentFailure(type, answer.Error));
          LogInfo("send login request, type: {0}", EnumName(type));
          return CredentialLogin(AccountStateManager::Instance(), type, answer.Data.Json);
        })
        .Do([](const LoginResult& result) { PresentUnless(result, {Unauthenticated}); });
  }

  void ShowLoading() const {
    if (_options.DisableLoadingScreen) return;
    CommonUiUtil::ShowLoadingWindow(AccountSdkController::ShowLoadingTransformParent(), kLoadingSeconds);
  }

  void HideLoading() const {
    if (_options.DisableLoadingScreen) return;
    CommonUiUtil::HideLoadingWindow(AccountSdkController::ShowLoadingTransformParent());
  }

  const std::shared_ptr<const AccountSdk> _sdk;
  const LoginOptions _options;
  const UniversalSdkType _type;
};

}  // namespace

LoginOptions AccountSdk::GetDefaultLoginOptionsByLoginType(UniversalSdkType type) {
  using enum UniversalSdkType;
  return {.Type = type,
          .AutoRenew = type == Phone || type == Email || type == Steam || type == Guest,
          .DisableAutoLoginAfterAutoRenew = type == Guest};
}

LoginStream AccountSdk::Login(LoginOptions options) const {
  Require("Login");
  if (!options.Type) options.Type = AccountStateManager::Instance().Config->GetDefaultGrantTypeKey();
  if (!options.AutoRenew) options.AutoRenew = GetDefaultLoginOptionsByLoginType(*options.Type).AutoRenew;
  LogInfo("Login start, type: {0}", EnumName(*options.Type));
  return std::make_shared<LoginRun>(shared_from_this(), std::move(options))->Start().Do(FollowChannel);
}

LoginStream AccountSdk::Login() const {
  Require("Login");
  return Login(AccountStateManager::Instance().Config->GetDefaultGrantTypeKey());
}

LoginStream AccountSdk::Login(UniversalSdkType type) const {
  return Login(GetDefaultLoginOptionsByLoginType(type));
}

LoginStream AccountSdk::Login(UniversalSdkType type, std::string extra) const {
  auto options = GetDefaultLoginOptionsByLoginType(type);
  options.Extra = std::move(extra);
  return Login(std::move(options));
}

LoginStream AccountSdk::Login(UniversalSdkType type, const char* extra) const {
  return Login(type, std::string(extra ? extra : ""));
}

LoginStream AccountSdk::Login(UniversalSdkType type, bool autoRenew) const {
  return Login({.Type = type, .AutoRenew = autoRenew});
}

LoginStream AccountSdk::TryOneKeyLogin(const LoginOptions& options) const {
  Require("TryOneKeyLogin");
  const auto unavailable = [](const std::exception_ptr& cause) {
    if (cause) LogException(cause);
    return LoginStream::Just(LoginResult::Err({.Error = NativeClientError, .Exception = cause}));
  };
  return OneKeyAuth->PrepareLogin()
      .FlatMap([=, auth = OneKeyAuth](bool ready) { return ready ? auth->Login(options) : unavailable(nullptr); })
      .Catch(unavailable);
}

void AccountSdk::Logout(std::function<void()> action, bool warn) const {
  Require("Logout");
  const auto logOut = [action = std::move(action)] {
    AccountSdkController::LogoutAll();
    if (action) action();
  };
  if (!warn) return logOut();
  CommonUiUtil::ShowDialogWindow(AccountSdkController::ShowLoadingTransformParent(), Localized(phrases::kWarning),
                                 Localized(phrases::kConfirmLogout), DialogButton{Localized(phrases::kConfirm), logOut},
                                 DialogButton{Localized(phrases::kCancel), {}});
}

}  // namespace quillmoor::accounts
