#pragma once

#include <optional>

#include "quillmoor/accounts/sdk/ui/views/form_parts.h"
#include "quillmoor/accounts/sdk/ui/views/form_view.h"

namespace quillmoor::accounts {

class AccountDropdown;

// Login and registration by e-mail, as two panes. It is the login view of a distro that accepts no phone numbers, and
// elsewhere serves for registration alone. Main thread only.
// Callers use this spelling: keep it.
class EmailLoginRegisteView final : public LoginForm {
 public:
  // Begins with the login pane.
  void ShowView(const ViewArguments& objects = {}) override;
  void HideView(const ViewArguments& objects = {}) override;

  void SetAccount(const std::string& account) override { _loginEmail->SetText(account); }
  void AddUsedAccounts(const std::string& account) override;

  // Turns to the registration pane, if the distro takes registrations.
  // Callers use this spelling: keep it.
  void ClickRegisteViewBtn1();

 protected:
  void InitView() override;

 private:
  void InitLoginPane();
  void InitRegisterPane();
  void ShowPane(bool registering);
  void LeaveRegistration();
  void ClickExitBtn();
  void ClickLoginBtn();
  // Callers use this spelling: keep it.
  void ClickRegisteBtn();
  void ClickGotoChangePasswordBtn();

  SceneObject* _loginPane = nullptr;
  SceneObject* _registerPane = nullptr;
  ui::InputField* _loginEmail = nullptr;
  ui::InputField* _loginPassword = nullptr;
  ui::InputField* _registerEmail = nullptr;
  ui::InputField* _registerPassword = nullptr;
  ui::InputField* _registerConfirmPassword = nullptr;
  AccountDropdown* _accountDropdown = nullptr;
  forms::PasswordEye _loginEye;
  forms::PasswordEye _registerEye;
  forms::PrivacyConsent _loginPrivacy;
  forms::PrivacyConsent _registerPrivacy;
  // The account that a login found unregistered, until the registration pane has offered it.
  std::optional<std::string> _suggestRegisteAccount;
};

}  // namespace quillmoor::accounts
