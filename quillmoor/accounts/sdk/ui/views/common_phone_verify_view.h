#pragma once

#include "quillmoor/accounts/sdk/hooks/common_ui_util.h"
#include "quillmoor/accounts/sdk/ui/views/form_view.h"

namespace quillmoor::accounts {

// The form in which a player gives a phone number and its code. It checks neither: whoever opens it dresses it, listens
// to `VerifyPhoneResult` and hides it when all is well. Main thread only.
class CommonPhoneVerifyView final : public FormView {
 public:
  using PhoneFlow = Task<FlowResult> (*)(std::string phone, std::string password, std::string code);

  // Whether it was confirmed, the number with its calling code, the password and the code. Every hide drops the
  // handlers of both events, after raising the second.
  Event<bool, const std::string&, const std::string&, const std::string&> VerifyPhoneResult;
  Event<> AfterHideView;

  SceneObject* ChangePhoneImageGa = nullptr;
  SceneObject* BindPhoneImageGa = nullptr;
  // Callers use this spelling: keep it.
  SceneObject* SercurityVerifyImageGa = nullptr;
  SceneObject* MaskGo = nullptr;
  ui::InputField* PasswordInputField = nullptr;

  // Shows that one of the three title images.
  void SetTitleGa(const SceneObject* image);
  CommonPhoneVerifyView& SetTitleText(std::string text);
  CommonPhoneVerifyView& SetGuideText(std::string text);
  CommonPhoneVerifyView& HideGuideText();

  // The title and the guide for binding a number to the account with that address.
  CommonPhoneVerifyView& SetBindTitle();
  CommonPhoneVerifyView& SetBindGuide(const std::string& email);

  // Closing the form, or Back, now runs the action instead of returning to the account page.
  CommonPhoneVerifyView& SetDirectClose(UiCallback action);

  // Shows the form with `flow` as the one handler of its confirmation. A success ends the direct-close mode by running
  // its action, stores the number among the used accounts and hides the form. `logText` is as for `Follow`.
  void Open(PhoneFlow flow, std::string logText);

  void ShowView(const ViewArguments& objects = {}) override;
  void HideView(const ViewArguments& objects = {}) override;
  bool OnEvent(NavigationEvent navigationEvent) override;

 protected:
  void InitView() override;

 private:
  void ShowCloseButton(bool direct);
  void EndDirectClose();
  void ClickExitBtn();
  void ClickCloseBtn();
  void ClickSendSmsBtn();
  void ClickVerifySmsCodeBtn();

  ui::InputField* _phoneNumber = nullptr;
  ui::InputField* _sms = nullptr;
  ui::Label* _guideText = nullptr;
  PhoneCodeSelectorComponent* _phoneCodeSelector = nullptr;
  UiCallback _onDirectClose;
};

}  // namespace quillmoor::accounts
