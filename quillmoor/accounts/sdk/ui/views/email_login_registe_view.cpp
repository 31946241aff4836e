#include "quillmoor/accounts/sdk/ui/views/email_login_registe_view.h"

#include "quillmoor/accounts/sdk/events/event_system.h"
#include "quillmoor/accounts/sdk/hooks/cloud_save_ui_util.h"
#include "quillmoor/accounts/sdk/localization/localization.h"
#include "quillmoor/accounts/sdk/ui/views/account_change_password_view.h"
#include "quillmoor/accounts/sdk/ui/views/account_dropdown.h"
#include "quillmoor/accounts/sdk/ui/views/window_rules.h"
#include "quillmoor/accounts/sdk/ui/widgets/small_components.h"
#include "quillmoor/accounts/sdk/util/regex_util.h"
#include "quillmoor/accounts/sdk/window_flows/account_sdk_controller.h"

namespace quillmoor::accounts {
namespace {

std::string InLoginPane(std::string_view path) {
  return "EmailLoginRegisteContent/LoginView/" + std::string(path);
}

std::string InRegisterPane(std::string_view path) {
  return "EmailLoginRegisteContent/RegisteView/" + std::string(path);
}

}  // namespace

void EmailLoginRegisteView::InitView() {
  At("Title/ExitBtn").SetActive(AccountStateManager::Instance().State().View.Closable);
  WhenClicked("Title/ExitBtn", [this] { ClickExitBtn(); });
  LeaveOnBack();
  ShowRatingLogo();
  InitLoginPane();
  InitRegisterPane();
  Keep(SdkEvents::LoginResultAction().Subscribe([this](const AccountGenericResult& result) {
    if (result.IsOk()) HideView();
  }));
  Keep(CloudSaveUiUtil::SetRegisteViewAccountAction().Subscribe(
      [this](const std::string& account) { _suggestRegisteAccount = account; }));
  LoginForm::InitView();
}

void EmailLoginRegisteView::InitLoginPane() {
  _loginPane = &At(InLoginPane("."));
  _loginEmail = &Get<ui::InputField>(InLoginPane("LoginEmailInputField"));
  _loginPassword = &Get<ui::InputField>(InLoginPane("LoginPasswordInputField"));
  _loginEye.Wire(Get<ui::Button>(InLoginPane("See")), Get<ui::Button>(InLoginPane("NotSee")), {_loginPassword});
  _loginPrivacy.Wire(*this, *_loginPane, *_loginPane->Parent());
  WhenClicked(InLoginPane("RegisteViewBtn"), [this] { ClickRegisteViewBtn1(); });
  WhenClicked(InLoginPane("LoginBtn"), [this] { ClickLoginBtn(); });
  WhenClicked(InLoginPane("GotoChangePasswordBtn"), [this] { ClickGotoChangePasswordBtn(); });

  _accountDropdown = &At(InLoginPane("AccountDropdown")).GetOrAddComponent<AccountDropdown>();
  _accountDropdown->OnValueChange = [this](const std::string& account) {
    if (RegexUtil::IsEmail(account)) SetAccount(account);
  };
  _accountDropdown->FilterRules = RegexUtil::IsEmail;
  _accountDropdown->TargetInputField = _loginEmail;

  Localize({
      {InLoginPane("LoginEmailInputField/Placeholder"), "cloudsave/email"},
      {InLoginPane("LoginPasswordInputField/Placeholder"), "cloudsave/password"},
      {InLoginPane("GotoChangePasswordBtn/Text"), "cloudsave/forget_password"},
      {InLoginPane("RegisteViewBtn/Text"), "cloudsave/registe"},
      {InLoginPane("LoginBtn/Text"), "cloudsave/login"},
  });
}

void EmailLoginRegisteView::InitRegisterPane() {
  _registerPane = &At(InRegisterPane("."));
  SceneObject& email = At(InRegisterPane("RegisteEmailContent"));
  SceneObject& password = At(InRegisterPane("RegistePasswordContent"));
  _registerEmail = &ui::Find<ui::InputField>(email, "RegisteEmailInputField");
  _registerPassword = &ui::Find<ui::InputField>(password, "RegistePasswordInputField");
  _registerConfirmPassword = &Get<ui::InputField>(InRegisterPane("RegisteConfirmPasswordInputField"));
  _registerEye.Wire(ui::Find<ui::Button>(password, "See"), ui::Find<ui::Button>(password, "NotSee"),
                    {_registerPassword, _registerConfirmPassword});
  _registerPrivacy.Wire(*this, *_registerPane, *_registerPane->Parent());
  AddMismatchMarkers(*_registerPassword, *_registerConfirmPassword);
  WhenClicked(InRegisterPane("RegisteBtn"), [this] { ClickRegisteBtn(); });

  auto& explanation = ui::Find<ui::Label>(email, "Explain");
  explanation.Object().SetActive(false);
  ui::Child(email, "infoBtn").GetOrAddComponent<LongTouch>().onLongTouch = [&explanation](bool held) {
    explanation.SetText(Localized("cloudsave/email_registe_tips1", "账号仅支持邮箱输入，且确保为有效正确的邮箱"));
    explanation.Object().SetActive(held);
  };

  Localize({
      {InRegisterPane("RegisteEmailContent/RegisteEmailInputField/Placeholder"), "cloudsave/email"},
      {InRegisterPane("RegistePasswordContent/RegistePasswordInputField/Placeholder"), "cloudsave/password"},
      {InRegisterPane("RegisteConfirmPasswordInputField/Placeholder"), "cloudsave/re_enter_password"},
      {InRegisterPane("RegisteBtn/Text"), "cloudsave/registe"},
  });
}

void EmailLoginRegisteView::ShowView(const ViewArguments& objects) {
  LoginForm::ShowView(objects);
  if (forms::OnlyAChannelCanLogIn()) LoginForm::HideView();
  ShowPane(false);
  _accountDropdown->RefreshOptions();
  _accountDropdown->InvokeFirstValue();
  Clear({_loginPassword, _registerEmail, _registerPassword, _registerConfirmPassword});
  forms::ResumeRememberedLogin();
  At(InLoginPane("GotoChangePasswordBtn")).SetActive(forms::IsAlwaysEditable(&kit::Profiles::Password));
  _loginPrivacy.Reset();
  _registerPrivacy.Reset();
}

void EmailLoginRegisteView::HideView(const ViewArguments& objects) {
  LoginForm::HideView(objects);
  Clear({_loginPassword, _registerPassword, _registerConfirmPassword});
  _loginEye.Mask();
  _registerEye.Mask();
}

void EmailLoginRegisteView::AddUsedAccounts(const std::string& account) {
  _accountDropdown->AddAccounts(account);
}

void EmailLoginRegisteView::ClickRegisteViewBtn1() {
  if (!forms::PassRegistrationGate()) return;
  ShowPane(true);
  if (const auto account = std::exchange(_suggestRegisteAccount, {})) _registerEmail->SetText(*account);
}

void EmailLoginRegisteView::ShowPane(bool registering) {
  _loginPane->SetActive(!registering);
  _registerPane->SetActive(registering);
  Get<ui::Label>("Title/Text")
      .SetText(registering ? Localized("cloudsave/registe", "注册") : Localized("cloudsave/login", "登录"));
}

// Back to whichever view is the distro's login view.
void EmailLoginRegisteView::LeaveRegistration() {
  if (!forms::AcceptsPhoneAndEmail()) return ShowPane(false);
  HideView();
  EventSystem::Broadcast(NewUIEvents::OpenLoginView, "");
}

void EmailLoginRegisteView::ClickExitBtn() {
  if (_loginPane->ActiveInTree()) return EventSystem::Broadcast(NewUIEvents::CloseCloudSaveView);
  LeaveRegistration();
}

void EmailLoginRegisteView::ClickLoginBtn() {
  if (!_loginPrivacy.Check()) return;
  Follow(AccountSdkController::EmailOrPhoneLogin(_loginEmail->Text(), _loginPassword->Text()), "Login result is {0}");
}

void EmailLoginRegisteView::ClickRegisteBtn() {
  if (!forms::PassRegistrationGate() || !_registerPrivacy.Check()) return;
  const std::string email = _registerEmail->Text();
  Follow(AccountSdkController::EmailRegiste(email, "", _registerPassword->Text(), _registerConfirmPassword->Text()),
         "ClickRegisteBtn result is {0}", [this, email] {
           LeaveRegistration();
           SetAccount(email);
         });
}

void EmailLoginRegisteView::ClickGotoChangePasswordBtn() {
  HideView();
  EventSystem::Broadcast(NewUIEvents::OpenChangeAccountPasswordView,
                         AccountChangePasswordOptions{_loginEmail->Text(), kit::UniversalSdkType::Email, {}});
}

}  // namespace quillmoor::accounts
