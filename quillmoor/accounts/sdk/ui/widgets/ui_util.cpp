/*
 * Builds the account windows from templates and adjusts their widgets. Both Instantiate overloads
 * end in the one that registers the component classes, so a template can name them. The loading
 * window is tracked by its name under the parent instead of a stored pointer, and its timer
 * component removes it when the deadline passes.
 */
#include "quillmoor/accounts/sdk/ui/widgets/ui_util.h"

#include "quillmoor/accounts/sdk/localization/localized_label.h"
#include "quillmoor/accounts/sdk/ui/widgets/small_components.h"
#include "quillmoor/accounts/sdk/ui/widgets/temp_message.h"
#include "quillmoor/accounts/sdk/util/resources_helper.h"
#include "quillmoor/platform/base/text.h"
#include "quillmoor/platform/engine/frames.h"
#include "quillmoor/platform/ui/properties.h"

namespace quillmoor::accounts {
namespace {

// ShowLoadingWindow gives the window this name, and both it and HideLoadingWindow search for it,
// which is how a parent keeps to one window.
constexpr char kLoadingName[] = "ui_loading";

template <class... Classes>
void RegisterClasses() {
  (ComponentClasses::Register<Classes>(ClassName(typeid(Classes))), ...);
}

}  // namespace

// With d_time 1 at game time 10 the deadline is 11, and a later call leaves it there. So the
// OnStart that follows ShowLoadingWindow does not postpone it.
void AccountServiceAutoDestroy::OnTaken() {
  if (d_time >= 0 && !_dueAt) _dueAt = Time::Game() + d_time;
}

void AccountServiceAutoDestroy::Expose(ui::Properties& properties) {
  properties.Add("d_time", d_time);
}

// At once, so that a window shown later in this frame is not mistaken for this one.
void AccountServiceAutoDestroy::OnUpdate() {
  if (_dueAt && Time::Game() >= *_dueAt) Object().DestroyNow();
}

void UiUtil::ShowLoadingWindow(SceneObject* parent, float destroyTime) {
  if (!parent) return;
  SceneObject* window = parent->Find(kLoadingName);
  if (!window) window = &Instantiate(uiLoadingPath, parent);
  window->SetName(kLoadingName);
  auto& timer = window->GetOrAddComponent<AccountServiceAutoDestroy>();
  // OnTaken keeps an existing deadline, so the old one must go first. Shown at 10 for 5 seconds
  // and again at 12, the window lasts until 17. A negative time leaves it up until
  // HideLoadingWindow.
  timer.CancelDestroy();
  timer.d_time = destroyTime;
  timer.OnTaken();
}

void UiUtil::HideLoadingWindow(SceneObject* parent) {
  if (SceneObject* window = parent ? parent->Find(kLoadingName) : nullptr) window->DestroyNow();
}

UIWindowDialog& UiUtil::ShowDialogWindow(SceneObject* parent, std::string_view title, std::string_view content,
                                         UiCallback onConfirm, UiCallback onCancel, DialogOption hideConfirmOrCancel) {
  return UIWindowDialog::ShowDialog(parent, title, content, std::move(onConfirm), std::move(onCancel),
                                    hideConfirmOrCancel);
}

UIWindowDialog& UiUtil::ShowDialogWindow(SceneObject* parent, std::string_view title, std::string_view content,
                                         DialogButton onConfirm, DialogButton onCancel) {
  return UIWindowDialog::ShowNewDialog(parent, title, content, std::move(onConfirm), std::move(onCancel));
}

// Keep its signature the same as that of SetInputFieldVisible: UITrick picks one of the two
// through a function pointer.
void UiUtil::SetInputFieldInvisible(ui::InputField& inputField) {
  inputField.SetContentType(ui::ContentType::Password);
}

void UiUtil::SetInputFieldVisible(ui::InputField& inputField) {
  inputField.SetContentType(ui::ContentType::Standard);
}

// "abcdef" with length 4 becomes "abcd"; shorter data is kept whole.
void UiUtil::LimitInputFieldLength(ui::InputField& inputField, std::string_view data, std::uint8_t length) {
  // Setting the same text would move the caret to its end.
  if (const auto kept = Utf16Prefix(data, length); kept != inputField.Text()) inputField.SetText(std::string(kept));
}

void UiUtil::SetCaption(ui::Button& button, std::string text) {
  if (auto* label = button.Object().GetComponentInChildren<ui::Label>()) label->SetText(std::move(text));
}

SceneObject& UiUtil::Instantiate(const ui::WindowTemplate& windowTemplate, SceneObject* parent) {
  // Must come before the build, which looks the components up by class name.
  RegisterClasses<AccountServiceAutoDestroy, DelayConfirm, LocalizedLabel, LongTouch, SimpleAnimator, UITempMsg,
                  UITrick, UIWindowDialog>();
  return ui::Instantiate(windowTemplate, parent);
}

SceneObject& UiUtil::Instantiate(std::string_view path, SceneObject* parent) {
  const auto windowTemplate = ResourcesHelper::Instance().Load<ui::WindowTemplate>(path);
  if (!windowTemplate) throw Error(ErrorKind::NotFound, Substitute("There is no template \"{0}\"", path));
  return Instantiate(windowTemplate, parent);
}

}  // namespace quillmoor::accounts
