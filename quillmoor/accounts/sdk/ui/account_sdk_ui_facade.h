#pragma once

#include <string>
#include <vector>

#include "quillmoor/accounts/sdk/events/account_results.h"
#include "quillmoor/accounts/sdk/hooks/common_ui_util.h"
#include "quillmoor/accounts/sdk/ui/widgets/view.h"
#include "quillmoor/platform/ui/controls.h"
#include "quillmoor/platform/ui/window_template.h"

namespace quillmoor::accounts {

class AccountChangePasswordView;
class AccountInformationView;
class AccountLoginView;
class ChangeEmailView;
class CloudSaveInfoView;
class CommonPhoneVerifyView;
class EmailLoginRegisteView;
class LoginForm;
class PhoneRegisteView;
struct AccountChangePasswordOptions;

// The root of the login window: it holds the eight views and the two corner buttons, and switches between the views as
// the event bus asks. Showing and hiding it only fades the whole; it never goes on the view stack. Main thread only.
class AccountSdkUIFacade final : public BaseUIView {
 public:
  // Both are made at first use. The window needs the account state.
  static SceneObject& GetCloudSaveCanvas();
  static AccountSdkUIFacade& GetAccountSdkUIFacade();

  // These two count only for a window that has yet to be made. A null template stands for the built-in one. The
  // account-information button starts shown until `SetAutoShowRightBottom` is called, with either argument.
  static void SetCustomLoginWindowPrefab(ui::WindowTemplate prefab);
  static void SetAutoShowRightBottom(bool isAutoShow);

  // Hides the login view.
  static void HideCloudSave();

  void ShowView(const ViewArguments& objects = {}) override;
  void HideView(const ViewArguments& objects = {}) override;

  // Shows the distro's login view, unless the player is logged in or the distro has no password login.
  void ShowPasswordLoginUI();

  // Has the player bind a phone number. The callback runs once: when the number is bound, or when the form is closed.
  void ShowCommonPhoneVerifyView(UiCallback callback);

  // The page about cloud saves, and the account page; each replaces the other.
  void ClickInfoBtn();
  void ClickDataBtn();

  void HideRightBottom();
  void ShowRightBottom();

  // Whether a view is showing or, unless they are ignored, a corner button.
  // Callers use this spelling: keep it.
  bool GetAccountisActiveAndEnabled(bool isIgnorerightbottombtn) const;

  LoginForm& GetLoginView() const;
  // Callers use this spelling: keep it.
  BaseUIView& GetRegisteView() const;
  CommonPhoneVerifyView& GetCommonPhoneVerifyView() const { return *_commonPhoneVerifyView; }

  // What the event bus, the account events and the hooks call.
  // Callers use this spelling: keep it.
  void OpenEmailRegisteView();
  // Callers use this spelling: keep it.
  void OpenPhoneRegisteView();
  void OpenChangePasswordView(const AccountChangePasswordOptions& options);
  void OpenChangeEmailView();
  void OpenLoginView(const std::string& account);
  void CloseAccountLoginView();
  void SetAccount(const std::string& account);
  void AddUsedAccount(const std::string& account);
  void LogOut(bool logoutSuccess);
  void OpenBindPhoneViewAction(const UiCallback& action);
  void OpenLoginViewAction() { OpenLoginView({}); }
  void OnLoginResult(const AccountGenericResult& eventResult);

  // Runs the action once, when the app next regains focus.
  // Callers use this spelling: keep it.
  void FoucusAction(const UiCallback& action);

  void OnDestroy() override;

  ui::Button* CloudSaveInfoBtn = nullptr;
  ui::Button* AccountInformationBtn = nullptr;

 protected:
  void InitView() override;
  void OnFocus(bool hasFocus) override;

 private:
  template <class View>
  void AddView(View*& view, std::string_view name);
  void ListenToBus();
  void ListenToHooks();
  void Fade(bool visible);
  void EndPhoneVerification();

  CommonPhoneVerifyView* _commonPhoneVerifyView = nullptr;
  AccountLoginView* _accountLoginView = nullptr;
  // Callers use this spelling: keep it.
  PhoneRegisteView* _phoneRegisteView = nullptr;
  // Callers use this spelling: keep it.
  EmailLoginRegisteView* _emailLoginRegisteView = nullptr;
  ChangeEmailView* _changeEmailView = nullptr;
  AccountInformationView* _accountInformationView = nullptr;
  AccountChangePasswordView* _accountChangePasswordView = nullptr;
  CloudSaveInfoView* _cloudSaveInfoView = nullptr;
  std::vector<Weak<BaseUIView>> _views;
  ui::CanvasGroup* _canvasGroup = nullptr;
  std::vector<UiCallback> _focusActionList;
  std::vector<UiCallback> _phoneWaiters;
};

}  // namespace quillmoor::accounts
