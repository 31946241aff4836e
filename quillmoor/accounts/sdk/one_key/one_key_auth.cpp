#include "quillmoor/accounts/sdk/one_key/one_key_auth.h"

#include "quillmoor/accounts/sdk/one_key/one_key_bridge.h"
#include "quillmoor/accounts/sdk/state/account_state_manager.h"
#include "quillmoor/accounts/sdk/user_auth/user_auth_extensions.h"
#include "quillmoor/platform/base/app_static.h"
#include "quillmoor/platform/base/log.h"

namespace quillmoor::accounts {
namespace {

constexpr std::string_view kTag = "OneKeyAuth";
constexpr double kPluginTimeoutSeconds = 3;
// Longer than the plug-in's own, so that its answer comes first.
constexpr Duration kTokenTimeout = std::chrono::seconds(4);

struct OneKeyState {
  std::string AUTH_TOKEN_KEY;
  bool IsSupported = false;
};
AppStatic<OneKeyState> oneKey;

void ReadAuthTokenKey() {
  const auto& distro = AccountStateManager::Instance().Config->Distro;
  if (const auto key = distro.BuildConfig.AppParam("oneKeyLoginSecret"); key && !key->empty()) {
    oneKey->AUTH_TOKEN_KEY = *key;
    LogInfo("OneKeyAuth auth_token_key found in app params");
  } else {
    LogWarning(
        "OneKeyAuth 一键登录参数未在app params中找到，如需使用一键登录功能，请在中台打包配置：{} 的app "
        "params中添加oneKeyLoginSecret参数",
        distro.Name.value_or(""));
  }
}

Task<bool> SendKey() {
  const auto answer = co_await OneKeyBridge::SetAuthSDKInfo(oneKey->AUTH_TOKEN_KEY);
  LogInfo("{} {}", kTag, answer.ToString());
  co_return answer.IsSuccess();
}

Task<bool> CheckDevice() {
  const auto answer = co_await OneKeyBridge::CheckEnvAvailableWithAuthType();
  LogInfo("{} {}", kTag, answer.ToString());
  if (answer.IsSuccess()) oneKey->IsSupported = true;
  co_return answer.IsSuccess();
}

Task<> PreloadLoginPage() {
  const auto answer = co_await OneKeyBridge::AccelerateLoginPage(kPluginTimeoutSeconds);
  LogInfo("{0} AccelerateLoginPage End,ret:{1}", kTag, answer.ToString());
}

Task<bool> Prepare(bool keyAccepted) {
  if (!keyAccepted && !co_await SendKey()) co_return false;
  co_return co_await CheckDevice();
}

LoginErrorCode CodeOfRefusal(std::string_view resultCode) {
  if (resultCode == "700010") return LoginErrorCode::NativeClientCancel;
  if (resultCode == "700001") return LoginErrorCode::NativeClientSwitchLoginType;
  return LoginErrorCode::NativeClientError;
}

Stream<LoginResult> LoginWith(const OneKeyAuthResult& answer) {
  LogInfo("OneKeyAuth native GetLoginTokenWithTimeout retCode:{}", answer.ResultCode);
  if (!answer.IsSuccess()) {
    const auto cause = std::make_exception_ptr(NativeClientException(answer.ResultCode, answer.Message));
    return Stream<LoginResult>::Just(LoginResult::Err({.Error = CodeOfRefusal(answer.ResultCode), .Exception = cause}));
  }
  LogInfo("OneKeyAuth LoginByCredential Start");
  const auto manager = AccountStateManager::Instance().shared_from_this();
  return UserAuthExtensions::LoginByPNVS(*manager, kit::UniversalSdkType::OneKey, answer.Token)
      .Do([manager](const LoginResult& result) {
        UserAuthExtensions::RaiseLoginEvent(*manager, result,
                                            {.SdkType = kit::UniversalSdkType::Phone, .IsOneKeyLogin = true});
      });
}

Stream<LoginResult> CancelIfTimedOut(const std::exception_ptr& error) {
  if (KindOf(error) != ErrorKind::Timeout) return Stream<LoginResult>::Failed(error);
  LogInfo("OneKeyAuth. Timeout.");
  return Stream<LoginResult>::Just(LoginResult::Err({.Error = LoginErrorCode::NativeClientCancel}));
}

}  // namespace

bool OneKeyAuth::IsSupported() {
  return oneKey->IsSupported;
}

void OneKeyAuth::Initialize() {
  if (_initialized) return LogWarning("OneKeyAuth already initialized");
  StartUp(shared_from_this()).Forget();
}

Task<> OneKeyAuth::StartUp(std::shared_ptr<OneKeyAuth> self) {
  LogInfo("OneKeyAuth Init Start");
  ReadAuthTokenKey();
  if (!co_await SendKey()) co_return;
  self->_initialized = true;
  if (co_await CheckDevice()) co_await PreloadLoginPage();
}

Stream<bool> OneKeyAuth::PrepareLogin() const {
  LogInfo("OneKeyAuth Call PrepareLogin");
  const auto prepare = [keyAccepted = _initialized](const std::stop_token&) { return Prepare(keyAccepted); };
  return Stream<bool>::FromAsync(prepare).SubscribeOnMainThread();
}

Stream<LoginResult> OneKeyAuth::Login(const LoginOptions& /*options*/) const {
  LogInfo("OneKeyAuth Call Login");
  const auto askForToken = []() -> Task<OneKeyAuthResult> {
    co_return co_await OneKeyBridge::GetLoginTokenWithTimeout(kPluginTimeoutSeconds);
  };
  return Stream<OneKeyAuthResult>::FromTask(askForToken())
      .Timeout(kTokenTimeout)
      .ObserveOnMainThread()
      .FlatMap(LoginWith)
      .Catch(CancelIfTimedOut);
}

void OneKeyAuth::AccelerateLoginPage() const {
  PreloadLoginPage().Forget();
}

}  // namespace quillmoor::accounts
