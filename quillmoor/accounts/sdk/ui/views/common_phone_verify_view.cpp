#include "quillmoor/accounts/sdk/ui/views/common_phone_verify_view.h"

#include "quillmoor/accounts/sdk/events/event_system.h"
#include "quillmoor/accounts/sdk/localization/localization.h"
#include "quillmoor/accounts/sdk/localization/phrases.h"
#include "quillmoor/accounts/sdk/ui/account_sdk_ui_facade.h"
#include "quillmoor/accounts/sdk/ui/phone_code/phone_code_selector.h"
#include "quillmoor/accounts/sdk/ui/views/form_parts.h"
#include "quillmoor/accounts/sdk/ui/views/window_rules.h"
#include "quillmoor/accounts/sdk/window_flows/account_sdk_controller.h"
#include "quillmoor/platform/base/log.h"
#include "quillmoor/platform/base/text.h"
#include "quillmoor/services/facades/log_helper.h"

namespace quillmoor::accounts {
namespace {

constexpr Phrase kBindGuide{"cloudsave/phone_bind_account",
                            "手机号绑定后，可以用手机号登录账号，您现在的账号是：<color=#ffc952>{0}</color>"};

}  // namespace

void CommonPhoneVerifyView::InitView() {
  ChangePhoneImageGa = &At("Title/ChangePhoneImage");
  BindPhoneImageGa = &At("Title/BindPhoneImage");
  SercurityVerifyImageGa = &At("Title/SercurityVerifyImage");
  MaskGo = &At("Mask");
  PasswordInputField = &Get<ui::InputField>("Content/PasswordInputField");
  _phoneNumber = &Get<ui::InputField>("Content/PhoneNumberInputField");
  _sms = &AddCodeField("Content/SmsContent/SmsInputField");
  _guideText = &Get<ui::Label>("Content/GuideText");
  _phoneCodeSelector = &AddPhoneCodeSelector("Content");
  _phoneCodeSelector->itemSize = {396, 45};
  At("Content/IntervalTextContent/IntervalText").SetActive(false);
  HideGuideText();

  WhenClicked("Title/ExitBtn", [this] { ClickExitBtn(); });
  LeaveOnBack();
  WhenClicked("Title/CloseBtn", [this] { ClickCloseBtn(); });
  WhenClicked("Content/VerifySmsCodeBtn", [this] { ClickVerifySmsCodeBtn(); });
  AddSendCodeButton("Content/SmsContent/SendSmsBtn", [this] { ClickSendSmsBtn(); });
  Localize({
      {"Content/PhoneNumberInputField/Placeholder", "cloudsave/cell_number"},
      {"Content/SmsContent/SmsInputField/Placeholder", "cloudsave/enter_verification_code"},
      {"Content/VerifySmsCodeBtn/Text", "cloudsave/verify_now"},
      {"Content/PasswordInputField/Placeholder", "cloudsave/password"},
  });
  FormView::InitView();
}

void CommonPhoneVerifyView::SetTitleGa(const SceneObject* image) {
  for (auto* each : {ChangePhoneImageGa, BindPhoneImageGa, SercurityVerifyImageGa}) each->SetActive(each == image);
}

CommonPhoneVerifyView& CommonPhoneVerifyView::SetTitleText(std::string text) {
  Get<ui::Label>("Title/Text").SetText(std::move(text));
  return *this;
}

CommonPhoneVerifyView& CommonPhoneVerifyView::SetGuideText(std::string text) {
  _guideText->SetText(std::move(text));
  _guideText->Object().SetActive(true);
  return *this;
}

CommonPhoneVerifyView& CommonPhoneVerifyView::HideGuideText() {
  _guideText->Object().SetActive(false);
  return *this;
}

CommonPhoneVerifyView& CommonPhoneVerifyView::SetBindTitle() {
  SetTitleGa(BindPhoneImageGa);
  return SetTitleText(Localized("cloudsave/bind_phone", "绑定手机号"));
}

CommonPhoneVerifyView& CommonPhoneVerifyView::SetBindGuide(const std::string& email) {
  return SetGuideText(Substitute(Localized(kBindGuide), email));
}

CommonPhoneVerifyView& CommonPhoneVerifyView::SetDirectClose(UiCallback action) {
  ShowCloseButton(true);
  _onDirectClose = std::move(action);
  return *this;
}

void CommonPhoneVerifyView::Open(PhoneFlow flow, std::string logText) {
  VerifyPhoneResult.Clear();
  VerifyPhoneResult.Add([this, flow, logText](bool verified, const std::string& phone, const std::string& password,
                                              const std::string& code) {
    if (!verified) return;
    Follow(flow(phone, password, code), logText, [this, phone] {
      LogFailureOf([this] { EndDirectClose(); });
      EventSystem::Broadcast(NewUIEvents::AddUseAccount, phone);
      HideView();
    });
  });
  ShowView();
}

void CommonPhoneVerifyView::ShowView(const ViewArguments& objects) {
  FormView::ShowView(objects);
  _phoneCodeSelector->SetTipsLanguage(forms::GameLanguage());
}

void CommonPhoneVerifyView::HideView(const ViewArguments& objects) {
  FormView::HideView(objects);
  VerifyPhoneResult.Clear();
  Clear({_phoneNumber, _sms, PasswordInputField});
  try {
    AfterHideView.Raise();
  } catch (...) {
    services::LogHelper::Instance().LogError("CommonPhoneVerifyView AfterHideView Err " +
                                             Describe(std::current_exception()));
  }
  AfterHideView.Clear();
  _phoneCodeSelector->CloseSecondLevelView();
}

bool CommonPhoneVerifyView::OnEvent(NavigationEvent navigationEvent) {
  const bool closes = navigationEvent == NavigationEvent::Back && At("Title/CloseBtn").ActiveSelf();
  if (closes) ClickCloseBtn();
  return closes || FormView::OnEvent(navigationEvent);
}

void CommonPhoneVerifyView::ShowCloseButton(bool direct) {
  At("Title/ExitBtn").SetActive(!direct);
  At("Title/CloseBtn").SetActive(direct);
}

// The action comes last, since it may open the form again.
void CommonPhoneVerifyView::EndDirectClose() {
  ShowCloseButton(false);
  if (const auto action = std::exchange(_onDirectClose, nullptr)) action();
}

void CommonPhoneVerifyView::ClickExitBtn() {
  HideView();
  AccountSdkUIFacade::GetAccountSdkUIFacade().ClickDataBtn();
}

void CommonPhoneVerifyView::ClickCloseBtn() {
  HideView();
  EndDirectClose();
}

void CommonPhoneVerifyView::ClickSendSmsBtn() {
  if (AccountStateManager::Instance().State().View.LastLoginAccount == _phoneNumber->Text()) {
    return AccountSdkController::ShowMsg(Localized(phrases::kSamePhone));
  }
  Follow(AccountSdkController::SendSmsCode(forms::NormalizeAccount(*_phoneNumber, *_phoneCodeSelector)));
}

// The handlers get copies, since one may hide the form, which clears its fields.
void CommonPhoneVerifyView::ClickVerifySmsCodeBtn() {
  VerifyPhoneResult.Raise(true, forms::NormalizeAccount(*_phoneNumber, *_phoneCodeSelector),
                          std::string(PasswordInputField->Text()), std::string(_sms->Text()));
}

}  // namespace quillmoor::accounts
