#pragma once

#include <optional>

#include "quillmoor/accounts/sdk/ui/views/form_parts.h"
#include "quillmoor/accounts/sdk/ui/views/form_view.h"

namespace quillmoor::accounts {

struct AccountChangePasswordOptions {
  std::string Account;
  // Phone or Email.
  kit::UniversalSdkType AccountType{};
  // The calling code to select, without the plus sign.
  std::optional<std::string> PhoneCode;
};

// Resets a forgotten password: with a code for a phone number, and through a mail for an address. Main thread only.
class AccountChangePasswordView final : public FormView {
 public:
  // Takes an AccountChangePasswordOptions. Without one the form stays as it last was.
  void ShowView(const ViewArguments& objects = {}) override;
  void HideView(const ViewArguments& objects = {}) override;

 protected:
  void InitView() override;

 private:
  void Apply(const AccountChangePasswordOptions& options);
  void ClickConfirmBtn();
  void Leave(const std::string& account);

  ui::InputField* _account = nullptr;
  ui::InputField* _sms = nullptr;
  ui::InputField* _password = nullptr;
  ui::InputField* _confirmPassword = nullptr;
  PhoneCodeSelectorComponent* _phoneCodeSelector = nullptr;
  forms::PasswordEye _eye;
};

}  // namespace quillmoor::accounts
