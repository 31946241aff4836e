#pragma once

#include "quillmoor/accounts/sdk/ui/views/form_view.h"

namespace quillmoor::accounts {

// Replaces the player's e-mail address with one that is proven by a code. Main thread only.
class ChangeEmailView final : public FormView {
 public:
  void ShowView(const ViewArguments& objects = {}) override;
  void HideView(const ViewArguments& objects = {}) override;

 protected:
  void InitView() override;

 private:
  void ClickExitBtn();
  void ClickSendVerificationCodeBtn();
  void ClickChangeEmailBtn();

  ui::InputField* _email = nullptr;
  ui::InputField* _newEmail = nullptr;
  ui::InputField* _password = nullptr;
  ui::InputField* _verificationCode = nullptr;
};

}  // namespace quillmoor::accounts
