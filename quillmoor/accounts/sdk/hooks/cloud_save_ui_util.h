#pragma once

#include "quillmoor/accounts/sdk/hooks/common_ui_util.h"
#include "quillmoor/platform/ui/sprite.h"

namespace quillmoor::ui {
class Button;
class Label;
}  // namespace quillmoor::ui

namespace quillmoor::accounts {

// Requests from the account flows to the account windows, under the rules of CommonUiUtil.
class CloudSaveUiUtil {
 public:
  static Event<const std::string&>& AddAccountViewAction();
  // The handler runs the callback when the form closes.
  static Event<const UiCallback&>& OpenBindPhoneViewAction();
  static Event<>& HideBindPhoneViewAction();
  // Callers use this spelling: keep it.
  static Event<const std::string&>& SetRegisteViewAccountAction();
  static Event<>& OpenLoginViewAction();
  static Event<>& PasswordDiffAction();
  // The label and the term that it is to follow.
  static Event<ui::Label&, const std::string&>& AddLocalizeAction();

  static void OnAddAccountViewAction(const std::string& account);
  static void OnOpenBindPhoneViewAction(const UiCallback& callback);
  // Callers use this spelling: keep it.
  static void OnSetRegisteViewAccountAction(const std::string& account);
  static void OnOpenLoginViewAction();
  static void OnPasswordDiffAction();

  // What a handler throws reaches the caller.
  static void AddLocalize(ui::Label& text, const std::string& term);

  // Disables the button for that much game time and counts down in `showIntervalText`, or else in the button's own
  // caption. It goes on while the button is hidden and ends with it. Main thread only.
  static void ShowIntervalBtnText(float seconds, ui::Button& sendSmsCodeBtn, ui::Label* showIntervalText = nullptr,
                                  ui::Sprite showSendSmsSprite = nullptr, ui::Sprite hideSendSmsSprite = nullptr);
};

}  // namespace quillmoor::accounts
