#pragma once

#include <functional>
#include <string>

#include "quillmoor/platform/base/event.h"
#include "quillmoor/platform/engine/scene.h"

namespace quillmoor::accounts {

// What a window is shown under. It may be absent.
using UiParent = Weak<SceneObject>;

// It may be empty.
using UiCallback = std::function<void()>;

struct DialogButton {
  std::string Text;
  UiCallback OnClick;
};

// How the accounts and real-name logic shows things: it calls the raisers, and whoever owns the screen listens to the
// hooks. A hook without handlers does nothing, and what a handler throws is logged. Any thread may listen; handlers run
// on the raising thread, which for the built-in windows must be the main thread.
class CommonUiUtil {
 public:
  enum class DialogOption { Both, OnlyDisAgreeBtn, OnlyAgreeBtn };

  // The parent, the seconds after which the window closes itself, and an extra text.
  static Event<const UiParent&, float, const std::string&>& ShowLoadingAction();
  static Event<const UiParent&>& HideLoadingAction();
  // The parent, the title, the content, then what confirms and what cancels.
  static Event<const UiParent&, const std::string&, const std::string&, const UiCallback&, const UiCallback&,
               DialogOption>&
  ShowDialogAction();
  static Event<const UiParent&, const std::string&, const std::string&, const DialogButton&, const DialogButton&>&
  ShowNewDialogAction();
  // The parent, the message and its seconds.
  static Event<const UiParent&, const std::string&, float>& ShowMsgAction();
  static Event<float>& WaitSmsTextAction();
  static Event<const std::string&>& OpenUrlAction();
  // The handler runs the callback once, when the app next regains focus.
  static Event<const UiCallback&>& FocusCheckAction();
  static Event<>& ApplicationQuit();
  static Event<const std::string&>& OpenScene();

  // Callers use this spelling: keep it.
  static void ShowLoadingWindow(const UiParent& parent, float destoryTime = 3, const std::string& extra = {});
  static void HideLoadingWindow(const UiParent& parent);

  static void ShowDialogWindow(const UiParent& parent, const std::string& title, const std::string& content,
                               const UiCallback& onConfirm, const UiCallback& onCancel,
                               DialogOption hideConfirmOrCancel = DialogOption::Both);
  // With an option the buttons keep their usual texts.
  static void ShowDialogWindow(const UiParent& parent, const std::string& title, const std::string& content,
                               const DialogButton& confirm, const DialogButton& cancel,
                               DialogOption hideConfirmOrCancel);
  static void ShowDialogWindow(const UiParent& parent, const std::string& title, const std::string& content,
                               const DialogButton& confirm, const DialogButton& cancel);

  static void ShowMsg(const UiParent& parent, const std::string& msg, float seconds = 4);

  // Has the buttons that send a verification code count down.
  static void SetWaitSmsText(float waitSeconds);
  // Callers use this spelling: keep it.
  static void OpenUlr(const std::string& url);
  static void AddFocusCheckAction(const UiCallback& action);
  static void OnApplicationQuit();
  static void OnOpenScene(const std::string& sceneName);
};

using DialogOption = CommonUiUtil::DialogOption;

}  // namespace quillmoor::accounts
