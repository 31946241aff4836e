#include "quillmoor/accounts/sdk/ui/views/phone_registe_view.h"

#include "quillmoor/accounts/sdk/events/event_system.h"
#include "quillmoor/accounts/sdk/hooks/cloud_save_ui_util.h"
#include "quillmoor/accounts/sdk/localization/localization.h"
#include "quillmoor/accounts/sdk/ui/phone_code/phone_code_selector.h"
#include "quillmoor/accounts/sdk/ui/views/window_rules.h"
#include "quillmoor/accounts/sdk/util/regex_util.h"
#include "quillmoor/accounts/sdk/window_flows/account_sdk_controller.h"
#include "quillmoor/platform/base/log.h"

namespace quillmoor::accounts {
namespace {

constexpr Phrase kEnterNumber{"cloudsave/input_phone_sms_password_step1",
                              "<b><color=#F57884>1.输入手机号</color></b>>2.输入验证码>3.设置密码"};
constexpr Phrase kEnterCode{"cloudsave/input_phone_sms_password_step2",
                            "1.输入手机号><b><color=#F57884>2.输入验证码</color></b>>3.设置密码"};

std::string InStep1(std::string_view path) {
  return "TwoStepRegiste/Step1/" + std::string(path);
}

std::string InStep2(std::string_view path) {
  return "TwoStepRegiste/Step2/" + std::string(path);
}

}  // namespace

void PhoneRegisteView::InitView() {
  At("TwoStepRegiste").SetActive(true);
  WhenClicked("Title/ExitBtn", [this] { SetStep(TwoStep::CloseStep); });
  LeaveOnBack();
  Localize({{"Title/Text", "cloudsave/registe"}});
  InitStep1();
  InitStep2();
  Keep(CloudSaveUiUtil::SetRegisteViewAccountAction().Subscribe([this](const std::string& account) {
    if (RegexUtil::IsValidNationalPhoneNumber(account)) _suggestRegisteAccount = account;
  }));
  FormView::InitView();
}

void PhoneRegisteView::InitStep1() {
  _phoneNumber = &Get<ui::InputField>(InStep1("PhoneNumberInputField"));
  _sms = &Get<ui::InputField>(InStep1("SmsInputField"));
  _guideText = &Get<ui::Label>(InStep1("StepText"));
  _phoneCodeSelector = &AddPhoneCodeSelector(InStep1("."));
  _phoneCodeSelector->itemSize = {396, 45};
  _privacy.Wire(*this, At(InStep1(".")), At("TwoStepRegiste"));
  WhenClicked(InStep1("ConfirmSmsBtn"), [this] { ClickConfirmSmsBtn(); });
  const float secondsLeft = AddSendCodeButton(InStep1("SendSmsBtn"), [this] { ClickSendSmsBtn(); });
  if (secondsLeft > 0) LogError("{}", secondsLeft);
  Localize({
      {InStep1("PhoneNumberInputField/Placeholder"), "cloudsave/enter_your_cell_phone"},
      {InStep1("SmsInputField/Placeholder"), "cloudsave/enter_verification_code"},
      {InStep1("ConfirmSmsBtn/Text"), "cloudsave/verify_now"},
  });
}

void PhoneRegisteView::InitStep2() {
  _password = &Get<ui::InputField>(InStep2("PasswordInputField"));
  _confirmPassword = &Get<ui::InputField>(InStep2("ConfirmPasswordInputField"));
  _eye.Wire(Get<ui::Button>(InStep2("See")), Get<ui::Button>(InStep2("NotSee")), {_password, _confirmPassword});
  AddMismatchMarkers(*_password, *_confirmPassword);
  WhenClicked(InStep2("SetPasswordBtn"), [this] { ClickSetPasswordBtn(); });
  Localize({
      {InStep2("StepText"), "cloudsave/input_phone_sms_password_step3"},
      {InStep2("SetPasswordBtn/Text"), "cloudsave/registe"},
      {InStep2("PasswordInputField/Placeholder"), "cloudsave/enter_password"},
      {InStep2("ConfirmPasswordInputField/Placeholder"), "cloudsave/re_enter_password"},
  });
}

void PhoneRegisteView::ShowView(const ViewArguments& objects) {
  EnsureInitView();
  _phoneCodeSelector->SetTipsLanguage(forms::GameLanguage());
  _privacy.Reset();
  SetStep(TwoStep::VerifyCellPhone);
  Localize({{InStep2("GuideText"),
             forms::UsesComplexPasswords() ? "account/password_special_invalid" : "account/password_len_invalid"}});
  if (const auto account = std::exchange(_suggestRegisteAccount, {})) {
    forms::ShowPhoneNumber(*account, *_phoneNumber, *_phoneCodeSelector);
  }
  _guideText->SetText(Localized(kEnterNumber));
  FormView::ShowView(objects);
}

void PhoneRegisteView::HideView(const ViewArguments& objects) {
  FormView::HideView(objects);
  Clear({_phoneNumber, _sms, _password, _confirmPassword});
  _lastVerifySuccessPhoneNumber.clear();
  _phoneCodeSelector->CloseSecondLevelView();
  _eye.Mask();
}

void PhoneRegisteView::SetStep(TwoStep step) {
  if (step == TwoStep::CloseStep) {
    HideView();
    return EventSystem::Broadcast(NewUIEvents::OpenLoginView, "");
  }
  At(InStep1(".")).SetActive(step == TwoStep::VerifyCellPhone);
  At(InStep2(".")).SetActive(step == TwoStep::SetPassword);
}

std::string PhoneRegisteView::NormalizePhoneNumber() {
  if (_phoneNumber->Text().empty()) return {};
  return forms::WithCallingCode(*_phoneCodeSelector, forms::TrimField(*_phoneNumber));
}

void PhoneRegisteView::ClickSendSmsBtn() {
  if (!forms::PassRegistrationGate() || !_privacy.Check()) return;
  Follow(AccountSdkController::SendSmsCode(NormalizePhoneNumber()), "ClickTwoStep1SendSmsBtn result is {0}",
         [this] { _guideText->SetText(Localized(kEnterCode)); });
}

void PhoneRegisteView::ClickConfirmSmsBtn() {
  if (!_privacy.Check()) return;
  const std::string phone = NormalizePhoneNumber();
  const std::string code = _sms->Text();
  Follow(AccountSdkController::VerifySmsCode(phone, code), "ClickThreeStep2ConfirmSmsBtn result is {0}",
         [this, phone, code] {
           SetStep(TwoStep::SetPassword);
           _lastVerifySuccessPhoneNumber = phone;
           _lastVerifySuccessVerificationCode = code;
         });
}

void PhoneRegisteView::ClickSetPasswordBtn() {
  const std::string phone = _lastVerifySuccessPhoneNumber;
  Follow(AccountSdkController::PhoneRegiste(phone, _lastVerifySuccessVerificationCode, _password->Text(),
                                            _confirmPassword->Text()),
         "ClickTwoStep2SetPasswordBtn result is {0}", [this, phone] {
           EventSystem::Broadcast(NewUIEvents::AddUseAccount, phone);
           SetStep(TwoStep::CloseStep);
         });
}

}  // namespace quillmoor::accounts
