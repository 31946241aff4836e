/*
 * Passes requests from the account flows to the account windows through static events, and runs
 * the countdown on a button that sends a code. Most raisers are guarded, so a failing window is
 * logged and the flow goes on. The countdown is a coroutine that wakes once a frame and holds its
 * controls weakly, since they may be destroyed while it waits.
 */
#include "quillmoor/accounts/sdk/hooks/cloud_save_ui_util.h"

#include "quillmoor/accounts/sdk/events/guarded_raise.h"
#include "quillmoor/accounts/sdk/localization/localization.h"
#include "quillmoor/platform/base/text.h"
#include "quillmoor/platform/engine/frames.h"
#include "quillmoor/platform/ui/controls.h"

namespace quillmoor::accounts {
namespace {

void ShowButtonState(ui::Button& button, bool interactable, const ui::Sprite& sprite) {
  // Without an Image on the button or without a sprite, the look stays as it is and only the
  // interactable state changes.
  if (auto* image = button.Object().GetComponent<ui::Image>(); image && sprite) image->Sprite = sprite;
  button.SetInteractable(interactable);
}

int WholeSeconds(float time) {
  // Drops the fraction towards zero, so 0.98 and -0.02 both give 0.
  return static_cast<int>(time);
}

Task<> CountDown(float remaining, Weak<ui::Button> button, Weak<ui::Label> ownText, ui::Sprite ready,
                 ui::Sprite waiting) {
  ShowButtonState(*button, false, waiting);
  // Noted now, because a separate label may be gone by the end, and the two cases finish
  // differently.
  const bool usesCaption = !ownText;
  const Weak<ui::Label> text = usesCaption ? button->Object().GetComponentInChildren<ui::Label>() : ownText.Get();
  if (text) text->Object().SetActive(true);

  while (remaining > 0) {
    const float before = std::exchange(remaining, remaining - Time::Delta());
    // Sets the text only when a whole second is crossed. From 60 to 59.98 it shows 60, from 59.01
    // to 58.99 it shows 59, and the last text is 1.
    if (text && WholeSeconds(remaining) < WholeSeconds(before)) {
      text->SetText(Substitute(Localized("cloudsave/reget_sms", "({0})秒后重新获取"), WholeSeconds(remaining) + 1));
    }
    co_await NextFrame();
    // The button may have been destroyed during the wait, so this check must come before it is
    // used again.
    if (!button) co_return;
  }

  // With zero or negative seconds the loop is skipped and the button is enabled again at once.
  ShowButtonState(*button, true, ready);
  if (!text) co_return;
  // The button's own caption has to stay visible and gets its normal wording back; a separate
  // label is just hidden.
  if (usesCaption) {
    text->SetText(Substitute(Localized("cloudsave/send_sms", "获取验证码"), WholeSeconds(remaining) + 1));
  } else {
    text->Object().SetActive(false);
  }
}

}  // namespace

using detail::RaiseGuarded;
using detail::StaticEventOf;

auto CloudSaveUiUtil::AddAccountViewAction() -> Event<const std::string&>& {
  return StaticEventOf<AddAccountViewAction>();
}

void CloudSaveUiUtil::OnAddAccountViewAction(const std::string& account) {
  RaiseGuarded("AddAccountViewAction", AddAccountViewAction(), account);
}

auto CloudSaveUiUtil::OpenBindPhoneViewAction() -> Event<const UiCallback&>& {
  return StaticEventOf<OpenBindPhoneViewAction>();
}

void CloudSaveUiUtil::OnOpenBindPhoneViewAction(const UiCallback& callback) {
  // The callback is only handed on here; running it is left to the handler, so without one it
  // doesn't run.
  RaiseGuarded("OpenBindPhoneViewAction", OpenBindPhoneViewAction(), callback);
}

auto CloudSaveUiUtil::HideBindPhoneViewAction() -> Event<>& {
  return StaticEventOf<HideBindPhoneViewAction>();
}

auto CloudSaveUiUtil::SetRegisteViewAccountAction() -> Event<const std::string&>& {
  return StaticEventOf<SetRegisteViewAccountAction>();
}

void CloudSaveUiUtil::OnSetRegisteViewAccountAction(const std::string& account) {
  RaiseGuarded("SetRegisteViewAccountAction", SetRegisteViewAccountAction(), account);
}

auto CloudSaveUiUtil::OpenLoginViewAction() -> Event<>& {
  return StaticEventOf<OpenLoginViewAction>();
}

void CloudSaveUiUtil::OnOpenLoginViewAction() {
  RaiseGuarded("OpenLoginViewAction", OpenLoginViewAction());
}

auto CloudSaveUiUtil::PasswordDiffAction() -> Event<>& {
  return StaticEventOf<PasswordDiffAction>();
}

void CloudSaveUiUtil::OnPasswordDiffAction() {
  RaiseGuarded("PasswordDiffAction", PasswordDiffAction());
}

auto CloudSaveUiUtil::AddLocalizeAction() -> Event<ui::Label&, const std::string&>& {
  return StaticEventOf<AddLocalizeAction>();
}

void CloudSaveUiUtil::AddLocalize(ui::Label& text, const std::string& term) {
  // Raised without the guard, unlike the raisers above.
  AddLocalizeAction().Raise(text, term);
}

void CloudSaveUiUtil::ShowIntervalBtnText(float seconds, ui::Button& sendSmsCodeBtn, ui::Label* showIntervalText,
                                          ui::Sprite showSendSmsSprite, ui::Sprite hideSendSmsSprite) {
  // Nobody awaits the countdown, so the caller gets no signal when it ends.
  CountDown(seconds, &sendSmsCodeBtn, showIntervalText, std::move(showSendSmsSprite), std::move(hideSendSmsSprite))
      .Forget();
}

}  // namespace quillmoor::accounts
