/*
 * Carries requests for windows, messages, links and scenes from the account logic to whichever
 * code performs them. An accessor hands out the event that handlers join, and a raiser passes that
 * same event to RaiseGuarded with a text label and the caller's arguments. Nothing is drawn or
 * remembered here, so a handler has to be added before the raise to see it.
 */
#include "quillmoor/accounts/sdk/hooks/common_ui_util.h"

#include "quillmoor/accounts/sdk/events/guarded_raise.h"

namespace quillmoor::accounts {

using detail::RaiseGuarded;
using detail::StaticEventOf;

auto CommonUiUtil::ShowLoadingAction() -> Event<const UiParent&, float, const std::string&>& {
  // The accessor names itself as the template argument, so events are told apart by function and
  // not by signature: OpenUrlAction and OpenScene both carry one string and still use separate
  // instantiations.
  return StaticEventOf<ShowLoadingAction>();
}

void CommonUiUtil::ShowLoadingWindow(const UiParent& parent, float destoryTime, const std::string& extra) {
  RaiseGuarded("ShowLoadingWindow", ShowLoadingAction(), parent, destoryTime, extra);
}

auto CommonUiUtil::HideLoadingAction() -> Event<const UiParent&>& {
  return StaticEventOf<HideLoadingAction>();
}

void CommonUiUtil::HideLoadingWindow(const UiParent& parent) {
  RaiseGuarded("HideLoadingWindow", HideLoadingAction(), parent);
}

auto CommonUiUtil::ShowDialogAction() -> Event<const UiParent&, const std::string&, const std::string&,
                                               const UiCallback&, const UiCallback&, DialogOption>& {
  return StaticEventOf<ShowDialogAction>();
}

void CommonUiUtil::ShowDialogWindow(const UiParent& parent, const std::string& title, const std::string& content,
                                    const UiCallback& onConfirm, const UiCallback& onCancel,
                                    DialogOption hideConfirmOrCancel) {
  RaiseGuarded("ShowDialogAction", ShowDialogAction(), parent, title, content, onConfirm, onCancel,
               hideConfirmOrCancel);
}

void CommonUiUtil::ShowDialogWindow(const UiParent& parent, const std::string& title, const std::string& content,
                                    const DialogButton& confirm, const DialogButton& cancel,
                                    DialogOption hideConfirmOrCancel) {
  // Only the click callbacks go on, because ShowDialogAction has no place for button texts. The
  // last argument therefore decides which hook fires: with DialogOption::Both the handlers of
  // ShowDialogAction run and a custom Text is lost, without an option those of ShowNewDialogAction
  // run and receive it. A screen that serves both kinds of call has to listen to both hooks.
  ShowDialogWindow(parent, title, content, confirm.OnClick, cancel.OnClick, hideConfirmOrCancel);
}

auto CommonUiUtil::ShowNewDialogAction()
    -> Event<const UiParent&, const std::string&, const std::string&, const DialogButton&, const DialogButton&>& {
  return StaticEventOf<ShowNewDialogAction>();
}

void CommonUiUtil::ShowDialogWindow(const UiParent& parent, const std::string& title, const std::string& content,
                                    const DialogButton& confirm, const DialogButton& cancel) {
  RaiseGuarded("ShowNewDialogWindow", ShowNewDialogAction(), parent, title, content, confirm, cancel);
}

auto CommonUiUtil::ShowMsgAction() -> Event<const UiParent&, const std::string&, float>& {
  return StaticEventOf<ShowMsgAction>();
}

void CommonUiUtil::ShowMsg(const UiParent& parent, const std::string& msg, float seconds) {
  RaiseGuarded("ShowMsg", ShowMsgAction(), parent, msg, seconds);
}

auto CommonUiUtil::WaitSmsTextAction() -> Event<float>& {
  return StaticEventOf<WaitSmsTextAction>();
}

void CommonUiUtil::SetWaitSmsText(float waitSeconds) {
  RaiseGuarded("SetWaitSmsText", WaitSmsTextAction(), waitSeconds);
}

auto CommonUiUtil::OpenUrlAction() -> Event<const std::string&>& {
  return StaticEventOf<OpenUrlAction>();
}

void CommonUiUtil::OpenUlr(const std::string& url) {
  RaiseGuarded("OpenUlr", OpenUrlAction(), url);
}

auto CommonUiUtil::FocusCheckAction() -> Event<const UiCallback&>& {
  return StaticEventOf<FocusCheckAction>();
}

void CommonUiUtil::AddFocusCheckAction(const UiCallback& action) {
  // The callback is handed over, not stored or run here. If no handler is listening at this
  // moment, it is dropped and a later handler does not get it.
  RaiseGuarded("AddFocusCheckAction", FocusCheckAction(), action);
}

auto CommonUiUtil::ApplicationQuit() -> Event<>& {
  return StaticEventOf<ApplicationQuit>();
}

// Despite its prefix this raises the event and does not handle it. Added as a handler of
// ApplicationQuit, it would raise that event again from within itself.
void CommonUiUtil::OnApplicationQuit() {
  RaiseGuarded("ApplicationQuit", ApplicationQuit());
}

auto CommonUiUtil::OpenScene() -> Event<const std::string&>& {
  return StaticEventOf<OpenScene>();
}

void CommonUiUtil::OnOpenScene(const std::string& sceneName) {
  RaiseGuarded("OpenScene", OpenScene(), sceneName);
}

}  // namespace quillmoor::accounts
