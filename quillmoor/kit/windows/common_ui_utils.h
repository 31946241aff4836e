#pragma once

#include <functional>
#include <string>

#include "quillmoor/platform/ui/controls.h"
#include "quillmoor/platform/ui/input.h"

// The canvas that all of the SDK's windows share, and the pop-up and the spinner on it. Main thread only.

namespace quillmoor::kit {

enum class PopWindowType { SingleOption = 0, DoubleOption = 1 };

// A message with one or two buttons. A click runs that button's action, if it has one, and then closes the window. The
// Back key closes a window that has a button without an action, as that button would, and does nothing to a window
// whose every button acts (`ui::BackOnQuestion`).
class QMPopWindowView final : public ui::Widget, public ui::BackHandler {
 public:
  using Callback = std::function<void()>;

  void Init(std::string title, std::string content, std::string confirmText, std::string cancelText, PopWindowType type,
            Callback onConfirm, Callback onCancel);
  void SetTitle(std::string title) { _titleText->SetText(std::move(title)); }
  void SetContent(std::string content) { _content->SetText(std::move(content)); }
  void SetButton(std::string confirmText, std::string cancelText);

  // Without running an action.
  void Close();
  bool OnBack() override;

 protected:
  void OnCreate() override;
  void OnStart() override;

 private:
  void Answer(Callback action);

  Weak<ui::Label> _titleText;
  Weak<ui::Label> _content;
  Weak<ui::Button> _confirmButton;
  Weak<ui::Button> _cancelButton;
  Callback _onConfirmClick;
  Callback _onCancelClick;
  PopWindowType _type = PopWindowType::SingleOption;
};

// Keeps the SDK canvas across scenes, until the app quits.
class SDKUIManager final : public Component {
 protected:
  void OnCreate() override { Object().KeepAcrossScenes(); }
  void OnQuit() override;
};

class CommonUIUtils {
 public:
  // Counts only for a canvas that has yet to be made.
  static void SetCanvasSortingOrder(int order);

  // Made at first use, and again when it has been destroyed.
  static ui::Canvas& GetSDKCanvas();

  // The window shows at once, on top of the earlier ones.
  static QMPopWindowView& ShowWindowOneButton(std::string title, std::string content, std::string confirmText,
                                              QMPopWindowView::Callback cb);
  static QMPopWindowView& ShowWindowTwoButton(std::string title, std::string content, std::string confirmText,
                                              std::string cancelText, QMPopWindowView::Callback confirmcb,
                                              QMPopWindowView::Callback cancelcb);
};

// The one loading spinner. While it shows, it keeps the Back key from the windows below it.
class LoadingManager final : public Component, public ui::BackHandler {
 public:
  bool OnBack() override { return true; }

  // Made at first use, and then already showing.
  static LoadingManager& Instance();

  // Moves the spinner under `parent` when there is one.
  LoadingManager& Show(SceneObject* parent = nullptr);
  LoadingManager& Hide();

  // Destroys the spinner; the next `Instance` makes a new one.
  void Close();
};

}  // namespace quillmoor::kit
