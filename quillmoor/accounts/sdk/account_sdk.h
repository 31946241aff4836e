#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "quillmoor/accounts/api/account_enums.h"
#include "quillmoor/accounts/sdk/one_key/one_key_auth.h"
#include "quillmoor/accounts/sdk/options/login_options.h"
#include "quillmoor/accounts/sdk/state/account_state_manager.h"
#include "quillmoor/kit/agents/sdk_callback.h"
#include "quillmoor/platform/engine/device.h"
#include "quillmoor/platform/engine/scene.h"

namespace quillmoor::accounts {

struct AccountSdkConfig {
  std::shared_ptr<services::QuillmoorServiceCore> Core;
  std::shared_ptr<kit::GameConfig> Config;
};

// What the game calls to log a player in and out and to look after the account. Main thread only, which is also where
// the streams yield: an operation called on another thread, or before the Engine is made, throws. Each stream yields
// one value and is meant for one subscriber: where a request starts at the call, its reply is still handled only for a
// subscriber.
class AccountSdk : public std::enable_shared_from_this<AccountSdk> {
 public:
  using LoginOptions = accounts::LoginOptions;
  using LoginErrorCode = accounts::LoginErrorCode;
  using NativeClientException = accounts::NativeClientException;
  using LoginGenericResult = LoginResult;

  struct AgentLoginResponse {
    // The channel's credential. Never log it.
    std::string Json;
  };
  using AgentLoginResult = services::Result<AgentLoginResponse, kit::SdkError>;

  // A failed binding may also carry any other code of the service.
  enum class BindErrorKind {
    AlreadyExists,
    NotFound,
    Unauthenticated,
    InvalidArgument,
    UnExpected,
    NativeClientError,
    Timeout,
  };
  BOOST_DESCRIBE_NESTED_ENUM(BindErrorKind, AlreadyExists, NotFound, Unauthenticated, InvalidArgument, UnExpected,
                             NativeClientError, Timeout)
  using BindGenericResult = services::Result<SdkState, services::Failure<BindErrorKind>>;
  using InspectGenericResult = services::Result<InspectResult, services::Failure<InspectErrorKind>>;

  enum class VerifyErrorKind { AlreadyExists, UnExpected, Timeout, Exit };
  BOOST_DESCRIBE_NESTED_ENUM(VerifyErrorKind, AlreadyExists, UnExpected, Timeout, Exit)
  using VerifyPhoneNumberResult = services::Result<SdkState, services::Failure<VerifyErrorKind>>;

  enum class GetUserProfileMode { Local, Remote };

  // The operations are spread over files by what they do, as the comment at the head of each group says.

  // In account_sdk.cpp, with the windows' operations further down.
  // Wires the accounts layer to the core and plugs in its built-in windows. Call it once a run.
  static std::shared_ptr<AccountSdk> Bootstrap(const AccountSdkConfig& config);

  // For `Bootstrap` alone, which makes the SDK and then wires it up; a game calls `Bootstrap`. One made here directly
  // has neither windows nor a session, and its operations throw.
  explicit AccountSdk(services::QuillmoorServiceCore& core);
  virtual ~AccountSdk() = default;

  // Shows the device's language when there is no translation into this one. The services are told either way.
  void SwitchLanguage(std::string_view language);
  virtual void SwitchLanguage(SystemLanguage language);

  // Whether a session is cached, logged in or not.
  bool HasSession() const;
  User GetUserInfo() const;

  // In login_routes.cpp.
  static LoginOptions GetDefaultLoginOptionsByLoginType(kit::UniversalSdkType type);

  // Starts at the call. Only the password window and one-key login start for each subscriber.
  // Renews the cached session if the options allow it, and else logs in the way the type asks: by one key, in the
  // password window, as a guest or through a channel. The window's first attempt is the outcome, even if the window
  // stays open. Throws when the type is Unknown or its channel has no agent; after a failed renewal the stream ends
  // with that error instead.
  Stream<LoginResult> Login(LoginOptions options) const;
  Stream<LoginResult> Login() const;
  Stream<LoginResult> Login(kit::UniversalSdkType type) const;
  Stream<LoginResult> Login(kit::UniversalSdkType type, std::string extra) const;
  Stream<LoginResult> Login(kit::UniversalSdkType type, const char* extra) const;
  // Leaves the type's other defaults aside, so a guest whose renewal fails logs in afresh.
  Stream<LoginResult> Login(kit::UniversalSdkType type, bool autoRenew) const;

  // Starts for each subscriber.
  // Fails with NativeClientError when the device or the build cannot log in this way.
  Stream<LoginResult> TryOneKeyLogin(const LoginOptions& options) const;

  // With `warn` the player is asked first, and `action` runs only if they agree.
  void Logout(std::function<void()> action = {}, bool warn = false) const;

  // In session_renewal.cpp.
  // Starts at the call.
  // Proves the cached session against the service, trying up to four times. It shows nothing and clears nothing.
  Stream<LoginResult> Renew() const;
  Stream<LoginResult> Renew(kit::UniversalSdkType type) const;

  // In channel_identity.cpp.
  // Starts at the call.
  // These only talk to the channel. The first throws when it has no agent; the second then does nothing.
  Stream<AgentLoginResult> AgentLogin(kit::UniversalSdkType type, const std::string& extra) const;
  void AgentLogout(kit::UniversalSdkType type) const;

  // Starts at the call.
  // Attaches a Google or Apple identity to the account. Throws for a password type; for another channel the stream
  // ends with an error.
  Stream<BindGenericResult> Bind(kit::UniversalSdkType type, const std::string& extra = {}) const;
  // Starts at the call.
  // Asks whether some account has that identity already. Throws unless the type is Google or Apple.
  Stream<InspectGenericResult> Inspect(kit::UniversalSdkType type) const;

  // In profile_refresh.cpp.
  // Starts at the call.
  // A remote one replaces the user, or ends the stream with the request's error.
  Stream<SdkState> GetUserProfile(GetUserProfileMode mode) const;

  // Starts at the call. The form opens only for a subscriber.
  // Has a player without a phone number bind one. Fails with Exit when they close the form instead.
  Stream<VerifyPhoneNumberResult> VerifyPhoneNumber() const;

  // In web_pages.cpp.
  // Pages of the accounts site, which report through `SdkEvents`: OnBindPhone, OnBindEmail and LogoffAction. Nothing
  // opens while the web view shows another page.
  void BindPhone() const;
  void BindEmail() const;
  void LogOff() const;

  // The accounts site of the environment that the game talks to.
  std::string GetDomain() const;
  // Always on the production site.
  std::string GetLogOffURL() const;

  // In account_sdk.cpp.
  void ShowMsg(const std::string& text) const;

  AccountSdk& ShowUiView();
  AccountSdk& HideUiView();
  AccountSdk& ShowAccountData();
  AccountSdk& ShowCloudSaveInfo();
  AccountSdk& ShowCloudInfo() { return ShowCloudSaveInfo(); }
  AccountSdk& SetCanvasSortingOrder(int order);
  AccountSdk& HideUIRightBottom();
  AccountSdk& ShowUIRightBottom();
  void ShowAccountInformationBtn();
  void HideAccountInformationBtn();

  bool isInit = false;
  // The accounts canvas.
  Weak<SceneObject> Root;
  // For the game's own use.
  Weak<SceneObject> LoginWindow;
  std::shared_ptr<accounts::OneKeyAuth> OneKeyAuth;

 private:
  // Throws unless the caller is on the main thread and the SDK came from Bootstrap.
  void Require(std::string_view operation) const;

  // The manager that Bootstrap made. The operations reach the manager as everyone does, through
  // AccountStateManager::Instance.
  std::shared_ptr<AccountStateManager> StateManager;
};

}  // namespace quillmoor::accounts
