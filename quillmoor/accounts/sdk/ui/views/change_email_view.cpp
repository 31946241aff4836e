#include "quillmoor/accounts/sdk/ui/views/change_email_view.h"

#include "quillmoor/accounts/sdk/localization/localization.h"
#include "quillmoor/accounts/sdk/ui/account_sdk_ui_facade.h"
#include "quillmoor/accounts/sdk/ui/views/window_rules.h"
#include "quillmoor/accounts/sdk/window_flows/account_sdk_controller.h"

namespace quillmoor::accounts {
namespace {

std::string InContent(std::string_view path) {
  return "EmailLoginRegisteContent/Content/" + std::string(path);
}

}  // namespace

void ChangeEmailView::InitView() {
  _email = &Get<ui::InputField>(InContent("EmailInputField"));
  _newEmail = &Get<ui::InputField>(InContent("NewEmailInputField"));
  _password = &Get<ui::InputField>(InContent("PasswordInputField"));
  _verificationCode = &Get<ui::InputField>(InContent("VerificationCodeContent/VerificationCodeInputField"));
  At(InContent("NewEmailInputField/DiffImage")).SetActive(false);

  WhenClicked("Title/ExitBtn", [this] { ClickExitBtn(); });
  LeaveOnBack();
  WhenClicked(InContent("ChangeEmailBtn"), [this] { ClickChangeEmailBtn(); });
  AddSendCodeButton(InContent("VerificationCodeContent/SendVerificationCodeBtn"),
                    [this] { ClickSendVerificationCodeBtn(); });
  Localize({
      {"Title/Text", "cloudsave/change_email"},
      {InContent("EmailInputField/Placeholder"), "cloudsave/currect_email"},
      {InContent("NewEmailInputField/Placeholder"), "cloudsave/new_email"},
      {InContent("ChangeEmailBtn/Text"), "cloudsave/change_email"},
      {InContent("VerificationCodeContent/VerificationCodeInputField/Placeholder"),
       "cloudsave/enter_verification_code"},
      {InContent("PasswordInputField/Placeholder"), "cloudsave/password"},
  });
  FormView::InitView();
}

void ChangeEmailView::ShowView(const ViewArguments& objects) {
  EnsureInitView();
  _email->SetText(AccountStateManager::Instance().State().User.Email.value_or(""));
  _email->Object().SetActive(!_email->Text().empty());
  FormView::ShowView(objects);
}

void ChangeEmailView::HideView(const ViewArguments& objects) {
  FormView::HideView(objects);
  Clear({_newEmail, _password, _verificationCode});
}

void ChangeEmailView::ClickExitBtn() {
  HideView();
  AccountSdkUIFacade::GetAccountSdkUIFacade().ClickDataBtn();
}

void ChangeEmailView::ClickSendVerificationCodeBtn() {
  if (AccountStateManager::Instance().State().User.Email == _newEmail->Text()) {
    return AccountSdkController::ShowMsg(Localized("cloudsave/email_already_in_use", "请修改不同的邮箱"));
  }
  Follow(AccountSdkController::SendEmailCode(_newEmail->Text()));
}

void ChangeEmailView::ClickChangeEmailBtn() {
  Follow(AccountSdkController::EmailChangeAccount(_newEmail->Text(), _password->Text(), _verificationCode->Text()),
         "ClickChangeEmailBtn {0}", [this] { HideView(); });
}

}  // namespace quillmoor::accounts
