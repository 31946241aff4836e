#include "quillmoor/accounts/sdk/ui/views/account_change_password_view.h"

#include "quillmoor/accounts/sdk/events/event_system.h"
#include "quillmoor/accounts/sdk/ui/account_sdk_ui_facade.h"
#include "quillmoor/accounts/sdk/ui/phone_code/phone_code_selector.h"
#include "quillmoor/accounts/sdk/ui/views/window_rules.h"
#include "quillmoor/accounts/sdk/window_flows/account_sdk_controller.h"

namespace quillmoor::accounts {
namespace {

// How the account field looks for each kind of account. A number leaves room for the selector.
struct AccountLook {
  std::string_view Decoration;
  std::string_view PlaceholderTerm;
  ui::ContentType Content;
  glm::vec2 TextPosition;
  glm::vec2 TextSizeDelta;
};
const AccountLook kPhoneLook{
    "OnlyPhone", "cloudsave/cell_number", ui::ContentType::IntegerNumber, {53, -2}, {-146, -10}};
const AccountLook kEmailLook{"OnlyEmail", "cloudsave/email", ui::ContentType::EmailAddress, {0, -2}, {-40, -10}};

}  // namespace

void AccountChangePasswordView::InitView() {
  ShowRatingLogo();
  _account = &Get<ui::InputField>("Content/AccountInputField");
  _sms = &AddCodeField("Content/SendSmsContent/SmsInputField");
  _password = &Get<ui::InputField>("Content/PasswordContent/PasswordInputField");
  _confirmPassword = &Get<ui::InputField>("Content/ConfirmPasswordInputField");
  _phoneCodeSelector = &AddPhoneCodeSelector("Content/AccountInputField");
  _phoneCodeSelector->itemSize = {405, 45};
  _eye.Wire(Get<ui::Button>("Content/PasswordContent/See"), Get<ui::Button>("Content/PasswordContent/NotSee"),
            {_password, _confirmPassword});
  AddMismatchMarkers(*_password, *_confirmPassword);
  At("Content/SendSmsContent").SetActive(true);

  WhenClicked("Title/ExitBtn", [this] { Leave({}); });
  LeaveOnBack();
  WhenClicked("Content/ConfirmChangePasswordBtn", [this] { ClickConfirmBtn(); });
  AddSendCodeButton("Content/SendSmsContent/SendSmsBtn", [this] {
    Follow(AccountSdkController::SendSmsCode(forms::NormalizeAccount(*_account, *_phoneCodeSelector)));
  });
  Localize({
      {"Title/Text", "cloudsave/reset_password"},
      {"Content/SendSmsContent/SmsInputField/Placeholder", "cloudsave/enter_verification_code"},
      {"Content/PasswordContent/PasswordInputField/Placeholder", "cloudsave/new_password"},
      {"Content/ConfirmPasswordInputField/Placeholder", "cloudsave/re_enter_new_password"},
      {"Content/ConfirmChangePasswordBtn/Text", "cloudsave/reset_password"},
  });
  FormView::InitView();
}

void AccountChangePasswordView::ShowView(const ViewArguments& objects) {
  FormView::ShowView(objects);
  for (const auto& look : {kPhoneLook, kEmailLook}) ui::Child(_account->Object(), look.Decoration).SetActive(false);
  const auto* options = objects.empty() ? nullptr : std::any_cast<AccountChangePasswordOptions>(&objects.front());
  if (options) Apply(*options);
  _phoneCodeSelector->SetTipsLanguage(forms::GameLanguage());
  _account->ReadOnly = AccountStateManager::Instance().HasLoggedIn();
}

void AccountChangePasswordView::HideView(const ViewArguments& objects) {
  FormView::HideView(objects);
  Clear({_account, _sms, _password, _confirmPassword});
  _phoneCodeSelector->CloseSecondLevelView();
}

void AccountChangePasswordView::Apply(const AccountChangePasswordOptions& options) {
  const bool byPhone = options.AccountType == kit::UniversalSdkType::Phone;
  At("Content/SendSmsContent").SetActive(byPhone);
  _phoneCodeSelector->Object().SetActive(byPhone);
  if (byPhone && options.PhoneCode) _phoneCodeSelector->SelectCountryByPhoneCode(*options.PhoneCode);

  const AccountLook& look = byPhone ? kPhoneLook : kEmailLook;
  for (const auto* label : {"Placeholder", "Text"}) {
    auto& rect = ui::RectOf(ui::Child(_account->Object(), label));
    rect.AnchoredPosition = look.TextPosition;
    rect.SizeDelta = look.TextSizeDelta;
  }
  _account->SetText(options.Account);
  _account->SetContentType(look.Content);
  ui::Child(_account->Object(), look.Decoration).SetActive(true);
  Localize({{"Content/AccountInputField/Placeholder", look.PlaceholderTerm}});
}

void AccountChangePasswordView::ClickConfirmBtn() {
  const std::string account = forms::NormalizeAccount(*_account, *_phoneCodeSelector);
  const std::string typed = _account->Text();
  Follow(AccountSdkController::CommonChangePassword(account, _password->Text(), _confirmPassword->Text(), _sms->Text()),
         {}, [this, typed] { Leave(typed); });
}

// Back to the account page, or else to the login view with the account filled in.
void AccountChangePasswordView::Leave(const std::string& account) {
  HideView();
  if (AccountStateManager::Instance().HasLoggedIn()) return AccountSdkUIFacade::GetAccountSdkUIFacade().ClickDataBtn();
  EventSystem::Broadcast(NewUIEvents::OpenLoginView, account);
}

}  // namespace quillmoor::accounts
