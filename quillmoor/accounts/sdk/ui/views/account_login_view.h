#pragma once

#include "quillmoor/accounts/sdk/ui/views/form_parts.h"
#include "quillmoor/accounts/sdk/ui/views/form_view.h"

namespace quillmoor::accounts {

class AccountDropdown;

// The password login of a distro that accepts phone numbers, with a tab for e-mail addresses where it accepts those
// too. Main thread only.
class AccountLoginView final : public LoginForm {
 public:
  void ShowView(const ViewArguments& objects = {}) override;
  void HideView(const ViewArguments& objects = {}) override;

  // Takes a phone number without its calling code, or an e-mail address.
  void SetAccount(const std::string& account) override;
  void AddUsedAccounts(const std::string& account) override;

 protected:
  void InitView() override;

 private:
  // A tab, and the pane that it shows.
  struct Way {
    ui::Button* Tab = nullptr;
    SceneObject* Pane = nullptr;
    ui::InputField* Input = nullptr;
    AccountDropdown* Dropdown = nullptr;
  };

  Way AddWay(std::string_view tabName, std::string_view paneName, kit::UniversalSdkType type);
  void WireDropdowns();
  void LocalizeLabels() const;
  void Compact();
  void SelectTab(kit::UniversalSdkType type);
  void ClickLoginBtn();
  void ClickGotoRegisterViewBtn();
  void ClickGotoChangePasswordViewBtn();

  SceneObject* _content = nullptr;
  Way _phone;
  Way _email;
  ui::InputField* _passwordInputField = nullptr;
  PhoneCodeSelectorComponent* _phoneCodeSelector = nullptr;
  forms::PasswordEye _eye;
  forms::PrivacyConsent _privacy;
  bool _isPhoneSelect = true;
};

}  // namespace quillmoor::accounts
