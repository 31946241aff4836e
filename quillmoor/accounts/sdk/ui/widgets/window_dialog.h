#pragma once

#include <string>
#include <string_view>

#include "quillmoor/accounts/sdk/hooks/common_ui_util.h"
#include "quillmoor/platform/ui/controls.h"
#include "quillmoor/platform/ui/input.h"

namespace quillmoor::accounts {

// A message with a confirm and a cancel button. A click runs that button's callback, if it has one, and closes the
// dialog. The Back key closes a dialog that shows a button without a callback, as that button would, and does nothing
// to one whose every shown button acts (`ui::BackOnQuestion`). A backslash and an n in the title or the content break
// the line. Main thread only.
class UIWindowDialog final : public ui::Widget, public ui::BackHandler {
 public:
  static UIWindowDialog& ShowDialog(SceneObject* parent, std::string_view title, std::string_view content,
                                    UiCallback onConfirm, UiCallback onCancel, DialogOption hideConfirmOrCancel);

  // A button without a text is hidden.
  static UIWindowDialog& ShowNewDialog(SceneObject* parent, std::string_view title, std::string_view content,
                                       DialogButton onConfirm, DialogButton onCancel);

  UIWindowDialog& SetTitleImage(ui::Sprite sprite, bool imageActive);
  UIWindowDialog& SetBackground(ui::Sprite sprite);
  UIWindowDialog& SetTitleActive(bool imageActive);
  UIWindowDialog& SetTitleText(std::string text, float lineSpace);
  UIWindowDialog& SetContentText(std::string text, float lineSpace);
  UIWindowDialog& SetContentAnchor(ui::Alignment anchor);
  UIWindowDialog& SetBgWidth(float width);

  void OnClickConfirm() { Answer(_onConfirm); }
  void OnClickCancel() { Answer(_onCancel); }
  bool OnBack() override;

 private:
  void FindWidgets();
  void Answer(UiCallback callback);

  ui::Image* _background = nullptr;
  ui::Label* _titleText = nullptr;
  ui::Image* _titleImage = nullptr;
  ui::Label* _contentText = nullptr;
  ui::Button* _agreeBtn = nullptr;
  ui::Button* _disAgreeBtn = nullptr;
  UiCallback _onConfirm;
  UiCallback _onCancel;
};

}  // namespace quillmoor::accounts
