#pragma once

#include <functional>

#include "quillmoor/accounts/sdk/ui/views/form_view.h"
#include "quillmoor/accounts/sdk/window_flows/account_sdk_controller.h"

namespace quillmoor::accounts {

class CommonPhoneVerifyView;

// The account page: what is known of the player, each row explained while its button is held, and the actions that the
// distro allows. Every showing builds it anew from the session. Main thread only.
class AccountInformationView final : public FormView {
 public:
  using DataType = AccountSdkController::DataType;
  using Formatter = std::function<std::string(DataType kind, const std::string& value)>;

  // Lets the game reword the values, in rich text, for as long as the subscription lasts. The last formatter's answer
  // counts, and an empty one keeps the value. Any thread may subscribe.
  static Subscription FixDataString(Formatter formatter);
  static void FixData(ui::InputField& field, const std::string& value);

  void SetPhoneVerifyView(CommonPhoneVerifyView& view) { _commonPhoneVerifyView = &view; }

  // The action runs once, when the phone form next hides.
  void SetHideBindPhoneCallback(const UiCallback& action);

  void ClickBindPhoneBtn();

  void ShowView(const ViewArguments& objects = {}) override;

 protected:
  void InitView() override;

 private:
  void ShowRows() const;
  void ShowButtons() const;
  Task<> AdjustBtnContentPosition();

  void ClickChangePasswordBtn();
  void ClickChangePhoneBtn();
  void ClickLogOutBtn();
  UiCallback HideThen(UiCallback action);

  CommonPhoneVerifyView* _commonPhoneVerifyView = nullptr;
  SceneObject* _textContent = nullptr;
  SceneObject* _btnContent = nullptr;
};

}  // namespace quillmoor::accounts
