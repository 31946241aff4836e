/*
 * Builds a question dialog from its template, fills it and runs the callback of the button that
 * was clicked. ShowDialog turns an option into two captions and hands over to ShowNewDialog, which
 * creates a new instance each time. FindWidgets must run before anything else touches the dialog,
 * as the setters and OnBack use the pointers it stores. Answers go through Answer, which closes
 * the dialog before it runs the callback.
 */
#include "quillmoor/accounts/sdk/ui/widgets/window_dialog.h"

#include "quillmoor/accounts/sdk/localization/localization.h"
#include "quillmoor/accounts/sdk/localization/phrases.h"
#include "quillmoor/accounts/sdk/ui/widgets/ui_util.h"
#include "quillmoor/platform/base/text.h"

namespace quillmoor::accounts {
namespace {

// Counted in UTF-16 units and inclusive: 28 units are centred, 29 are aligned left.
constexpr std::size_t kLongestCentredContent = 28;

// Turns a backslash followed by the letter n into a real line break, for texts that carry the
// break in written form.
std::string WithLineBreaks(std::string_view text) {
  return ReplaceAll(text, "\\n", "\n");
}

void Offer(ui::Button& button, std::string text) {
  // An empty caption hides the button, and OnBack then counts it as not shown. The check comes
  // before the move below, which gives the text away.
  button.Object().SetActive(!text.empty());
  UiUtil::SetCaption(button, std::move(text));
}

}  // namespace

UIWindowDialog& UIWindowDialog::ShowDialog(SceneObject* parent, std::string_view title, std::string_view content,
                                           UiCallback onConfirm, UiCallback onCancel,
                                           DialogOption hideConfirmOrCancel) {
  // Each option switches off the opposite button; any other value keeps both.
  const bool confirms = hideConfirmOrCancel != DialogOption::OnlyDisAgreeBtn;
  const bool cancels = hideConfirmOrCancel != DialogOption::OnlyAgreeBtn;
  return ShowNewDialog(parent, title, content, {confirms ? Localized(phrases::kConfirm) : "", std::move(onConfirm)},
                       {cancels ? Localized(phrases::kCancel) : "", std::move(onCancel)});
}

UIWindowDialog& UIWindowDialog::ShowNewDialog(SceneObject* parent, std::string_view title, std::string_view content,
                                              DialogButton onConfirm, DialogButton onCancel) {
  auto& dialog = ui::Find<UIWindowDialog>(UiUtil::Instantiate("AccountSdkPrefabs/window_dialog", parent), ".");
  dialog.FindWidgets();
  dialog._titleText->SetText(WithLineBreaks(title));
  dialog._contentText->SetText(WithLineBreaks(content));
  // Measured on the label after line breaks are converted, so a written break counts as one unit,
  // not two.
  const bool isShort = Utf16Length(dialog._contentText->Text()) <= kLongestCentredContent;
  dialog.SetContentAnchor(isShort ? ui::Alignment::MiddleCenter : ui::Alignment::MiddleLeft);
  Offer(*dialog._agreeBtn, std::move(onConfirm.Text));
  Offer(*dialog._disAgreeBtn, std::move(onCancel.Text));
  dialog._onConfirm = std::move(onConfirm.OnClick);
  dialog._onCancel = std::move(onCancel.OnClick);
  return dialog;
}

UIWindowDialog& UIWindowDialog::SetTitleImage(ui::Sprite sprite, bool imageActive) {
  _titleImage->Sprite = std::move(sprite);
  _titleImage->Object().SetActive(imageActive);
  return *this;
}

UIWindowDialog& UIWindowDialog::SetBackground(ui::Sprite sprite) {
  _background->Sprite = std::move(sprite);
  return *this;
}

UIWindowDialog& UIWindowDialog::SetTitleActive(bool imageActive) {
  _titleText->Object().SetActive(imageActive);
  return *this;
}

// Takes the text as it is: unlike ShowNewDialog, it converts no written line breaks.
UIWindowDialog& UIWindowDialog::SetTitleText(std::string text, float lineSpace) {
  _titleText->SetText(std::move(text));
  _titleText->Style.LineSpacing = lineSpace;
  return *this;
}

// Keeps the alignment chosen for the first text, so a text of a different length may need
// SetContentAnchor as well.
UIWindowDialog& UIWindowDialog::SetContentText(std::string text, float lineSpace) {
  _contentText->SetText(std::move(text));
  _contentText->Style.LineSpacing = lineSpace;
  return *this;
}

UIWindowDialog& UIWindowDialog::SetContentAnchor(ui::Alignment anchor) {
  _contentText->Style.Alignment = anchor;
  return *this;
}

UIWindowDialog& UIWindowDialog::SetBgWidth(float width) {
  _background->Transform().SetSize(ui::kHorizontal, width);
  return *this;
}

bool UIWindowDialog::OnBack() {
  return ui::BackOnQuestion({{.Shown = _agreeBtn->Object().ActiveSelf(), .OnlyCloses = !_onConfirm},
                             {.Shown = _disAgreeBtn->Object().ActiveSelf(), .OnlyCloses = !_onCancel}},
                            [this] { Answer(nullptr); });
}

void UIWindowDialog::FindWidgets() {
  _background = &ui::Find<ui::Image>(Object(), "DialogContent");
  _titleText = &ui::Find<ui::Label>(Object(), "DialogContent/Title");
  // Searched from the title's object, so the image sits below the title in the template.
  _titleImage = &ui::Find<ui::Image>(_titleText->Object(), "Image");
  _contentText = &ui::Find<ui::Label>(Object(), "DialogContent/Content");
  _agreeBtn = &ui::Find<ui::Button>(Object(), "DialogContent/Btns/AgreeBtn");
  _disAgreeBtn = &ui::Find<ui::Button>(Object(), "DialogContent/Btns/DisAgreeBtn");
  // Call FindWidgets once per dialog, since a second call would add these handlers again.
  _agreeBtn->OnClick.Add([this] { OnClickConfirm(); });
  _disAgreeBtn->OnClick.Add([this] { OnClickCancel(); });
}

// The object stays until the end of the frame, and a second click before then must find nothing to run.
void UIWindowDialog::Answer(UiCallback callback) {
  // The callback is a copy of its own, so clearing both members does not affect it.
  _onConfirm = _onCancel = nullptr;
  Object().Destroy();
  if (callback) callback();
}

}  // namespace quillmoor::accounts
