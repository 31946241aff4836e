#pragma once

#include <string>
#include <vector>

#include "quillmoor/platform/base/event.h"
#include "quillmoor/platform/ui/input.h"
#include "quillmoor/platform/ui/label.h"

namespace quillmoor::ui {

// A widget that the player operates. It shows its state by tinting the graphic on its own object.
class Control : public Widget, public PressHandler {
 public:
  Color PressedTint{0.88f, 0.88f, 0.88f, 1};
  Color DisabledTint{1, 1, 1, 0.5f};

  bool Interactable() const { return _interactable; }
  void SetInteractable(bool interactable);

  // Running, interactable, and in no canvas group that is not.
  bool AcceptsInput() const;

  void OnPointerDown(const PointerEvent& event) override;
  void OnPointerUp(const PointerEvent& event) override;
  void Expose(Properties& properties) override;

 protected:
  void OnEnable() override { ShowState(false); }
  void OnDisable() override;

 private:
  void ShowState(bool pressed);

  bool _interactable = true;
};

class Button : public Control, public ClickHandler {
 public:
  Event<> OnClick;

  void OnPointerClick(const PointerEvent& event) override;
};

class Toggle final : public Control, public ClickHandler {
 public:
  Event<bool> OnValueChanged;
  Weak<SceneObject> Checkmark;  // active while the toggle is on

  bool IsOn() const { return _isOn; }
  void SetIsOn(bool isOn);

  void OnPointerClick(const PointerEvent& event) override;
  void Expose(Properties& properties) override;

 protected:
  void OnEnable() override;

 private:
  bool _isOn = false;
};

// A choice among texts. Its list is a copy, named "Dropdown List", of the inactive child "Template", in which
// "Viewport/Content/Item" (a button with a label) stays as the hidden first child and is followed by one copy an
// option, named "Item 0", "Item 1" and so on.
class Dropdown final : public Control, public ClickHandler {
 public:
  // With the option's index: whenever the player picks one, and when `SetValue` changes it.
  Event<int> OnValueChanged;
  Weak<Label> Caption;

  const std::vector<std::string>& Options() const { return _options; }

  // Keeps the value within the options, without an event.
  void SetOptions(std::vector<std::string> options);

  int Value() const { return _value; }

  bool IsOpen() const { return static_cast<bool>(_list); }
  void Show();
  void Hide();

  void OnPointerClick(const PointerEvent& event) override;
  void Expose(Properties& properties) override;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void Choose(int value);
  void Pick(int value);
  void AddBlocker();

  std::vector<std::string> _options;
  int _value = 0;
  Weak<SceneObject> _list;
  Weak<SceneObject> _blocker;
};

}  // namespace quillmoor::ui
