/*
 * Turns pointer events into state changes and events for buttons, toggles and dropdowns. A click
 * first has to pass AcceptsInput, while calls from code such as SetIsOn and SetOptions skip that
 * check. An open dropdown lives in two weakly held children, the list and the blocker. The list
 * alone decides whether it counts as open, and a click on an item or on the blocker leads to Hide.
 */
#include "quillmoor/platform/ui/controls.h"

#include <algorithm>

#include <fmt/core.h>

#include "quillmoor/platform/ui/properties.h"
#include "quillmoor/platform/ui/window_template.h"

namespace quillmoor::ui {

void Control::SetInteractable(bool interactable) {
  _interactable = interactable;
  // Reads the flag just set, and clears the pressed tint of a press still under way.
  ShowState(false);
  if (!interactable && Input::Selected() == &Object()) Input::Select(nullptr);
}

bool Control::AcceptsInput() const {
  // One enabled group that is not interactable, from this object up to the root, blocks input even
  // if a nearer group is interactable.
  for (const SceneObject* object = &Object(); object; object = object->Parent()) {
    const auto* group = object->GetComponent<CanvasGroup>();
    if (group && group->Enabled() && !group->Interactable) return false;
  }
  return IsRunning() && _interactable;
}

void Control::OnPointerDown(const PointerEvent&) {
  ShowState(AcceptsInput());
}

void Control::OnPointerUp(const PointerEvent&) {
  ShowState(false);
}

void Control::Expose(Properties& properties) {
  properties.Add("interactable", _interactable).Add("pressedTint", PressedTint).Add("disabledTint", DisabledTint);
}

void Control::OnDisable() {
  if (Input::Selected() == &Object()) Input::Select(nullptr);
}

void Control::ShowState(bool pressed) {
  auto* graphic = Object().GetComponent<Graphic>();
  // The control's own flag outranks a press. A blocking canvas group does not bring the disabled
  // tint.
  if (graphic) graphic->Tint = !_interactable ? DisabledTint : pressed ? PressedTint : kWhite;
}

void Button::OnPointerClick(const PointerEvent&) {
  if (AcceptsInput()) OnClick.Raise();
}

void Toggle::SetIsOn(bool isOn) {
  // The value is stored before the event, so a listener reads the new one from IsOn; setting the
  // same value again raises nothing.
  if (std::exchange(_isOn, isOn) == isOn) return;
  if (Checkmark) Checkmark->SetActive(isOn);
  OnValueChanged.Raise(isOn);
}

void Toggle::OnPointerClick(const PointerEvent&) {
  if (AcceptsInput()) SetIsOn(!_isOn);
}

void Toggle::Expose(Properties& properties) {
  Control::Expose(properties);
  properties.Add("isOn", _isOn).Add("checkmark", Checkmark);
}

void Toggle::OnEnable() {
  Control::OnEnable();
  if (Checkmark) Checkmark->SetActive(_isOn);
}

void Dropdown::SetOptions(std::vector<std::string> options) {
  _options = std::move(options);
  Choose(_value);
}

void Dropdown::Show() {
  if (IsOpen() || !AcceptsInput()) return;
  SceneObject& list = Clone(Child(Object(), "Template"), &Object());
  _list = &list;
  list.SetName("Dropdown List");
  list.GetOrAddComponent<Canvas>();
  AddBlocker();

  // Looked up in the copy, so that the template itself stays unchanged.
  SceneObject& pattern = Child(list, "Viewport/Content/Item");
  list.SetActive(true);
  for (int index = 0; index < std::ssize(_options); ++index) {
    SceneObject& item = Clone(pattern, pattern.Parent());
    item.SetName(fmt::format("Item {}", index));
    if (auto* label = item.GetComponentInChildren<Label>()) label->SetText(_options[index]);
    Find<Button>(item, ".").OnClick.Add([self = Weak(this), index] {
      if (self) self->Pick(index);
    });
  }
  pattern.SetActive(false);
}

void Dropdown::Hide() {
  if (_list) _list->DestroyNow();
  if (_blocker) _blocker->DestroyNow();
}

void Dropdown::OnPointerClick(const PointerEvent&) {
  Show();
}

void Dropdown::Expose(Properties& properties) {
  Control::Expose(properties);
  properties.Add("caption", Caption).Add("options", _options).Add("value", _value);
}

void Dropdown::OnEnable() {
  Control::OnEnable();
  Choose(_value);
}

void Dropdown::OnDisable() {
  Control::OnDisable();
  if (_list) _list->Destroy();
  if (_blocker) _blocker->Destroy();
}

void Dropdown::Choose(int value) {
  // With three options 5 becomes 2. With none the upper bound is -1, so the max must come last to
  // give 0.
  _value = std::max(std::min(value, static_cast<int>(_options.size()) - 1), 0);
  if (Caption) Caption->SetText(_options.empty() ? "" : _options[_value]);
}

void Dropdown::Pick(int value) {
  Hide();
  if (_options.empty()) return;
  // The options may have shrunk since the list was built: item 4 clicked when three remain raises
  // 2. Picking the current option raises the event too.
  Choose(value);
  OnValueChanged.Raise(_value);
}

// An unseen sheet just below the list, so that a click anywhere else closes it.
void Dropdown::AddBlocker() {
  constexpr float kBeyondAnyScreen = 20000;
  SceneObject& blocker = SceneObject::Create("Blocker", &Object());
  _blocker = &blocker;
  RectOf(blocker).SizeDelta = glm::vec2(kBeyondAnyScreen);
  blocker.AddComponent<Canvas>();
  blocker.AddComponent<Image>().Color = kTransparent;
  blocker.AddComponent<Button>().OnClick.Add([self = Weak(this)] {
    if (self) self->Hide();
  });
}

}  // namespace quillmoor::ui
