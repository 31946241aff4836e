#pragma once

#include <optional>

#include "quillmoor/accounts/sdk/ui/views/form_parts.h"
#include "quillmoor/accounts/sdk/ui/views/form_view.h"

namespace quillmoor::accounts {

// Registers a phone number in two steps: the player proves it with a code, and then chooses a password. Main thread
// only.
// Callers use this spelling: keep it.
class PhoneRegisteView final : public FormView {
 public:
  enum class TwoStep { CloseStep = 0, VerifyCellPhone = 1, SetPassword = 2 };

  // Begins with the first step.
  void ShowView(const ViewArguments& objects = {}) override;
  void HideView(const ViewArguments& objects = {}) override;

 protected:
  void InitView() override;

 private:
  void InitStep1();
  void InitStep2();
  void SetStep(TwoStep step);
  std::string NormalizePhoneNumber();
  void ClickSendSmsBtn();
  void ClickConfirmSmsBtn();
  void ClickSetPasswordBtn();

  ui::InputField* _phoneNumber = nullptr;
  ui::InputField* _sms = nullptr;
  ui::InputField* _password = nullptr;
  ui::InputField* _confirmPassword = nullptr;
  ui::Label* _guideText = nullptr;
  PhoneCodeSelectorComponent* _phoneCodeSelector = nullptr;
  forms::PasswordEye _eye;
  forms::PrivacyConsent _privacy;
  // The number that a login found unregistered, until the next showing has offered it.
  std::optional<std::string> _suggestRegisteAccount;
  std::string _lastVerifySuccessPhoneNumber;
  std::string _lastVerifySuccessVerificationCode;
};

}  // namespace quillmoor::accounts
