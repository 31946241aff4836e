#pragma once

#include <functional>
#include <initializer_list>
#include <string_view>

#include "quillmoor/platform/ui/widget.h"

// Pointer and keyboard input. A pointer event goes to the graphic under the pointer, or to the nearest object above it
// that has a running component with the matching interface. What a handler throws is logged.

namespace quillmoor::ui {

// In screen pixels from the lower-left corner.
struct PointerEvent {
  glm::vec2 Position{0, 0};
};

enum class Key { Backspace, Delete, Left, Right, Home, End, Enter, Tab };

// Pressed and released on the same object, with no drag in between.
class ClickHandler {
 public:
  virtual void OnPointerClick(const PointerEvent& event) = 0;

 protected:
  ~ClickHandler() = default;
};

// The release comes wherever the pointer is by then, or when a drag begins.
class PressHandler {
 public:
  virtual void OnPointerDown(const PointerEvent& event) = 0;
  virtual void OnPointerUp(const PointerEvent& event) = 0;

 protected:
  ~PressHandler() = default;
};

class DragHandler {
 public:
  virtual void OnBeginDrag(const PointerEvent& event) = 0;
  virtual void OnDrag(const PointerEvent& event) = 0;
  virtual void OnEndDrag(const PointerEvent& event) = 0;

 protected:
  ~DragHandler() = default;
};

class WheelHandler {
 public:
  // Positive notches turn away from the user.
  virtual void OnWheel(float notches) = 0;

 protected:
  ~WheelHandler() = default;
};

// For the components on the object of a control: a press selects the control, and a press elsewhere deselects it.
class SelectHandler {
 public:
  virtual void OnSelect() {}
  virtual void OnDeselect() {}

 protected:
  ~SelectHandler() = default;
};

// Likewise, while the control is selected.
class KeyHandler {
 public:
  virtual void OnTextTyped(std::string_view text) = 0;
  virtual void OnKey(Key key) = 0;

 protected:
  ~KeyHandler() = default;
};

// For the components on the object of a window. Tells whether the window took the phone's Back key.
class BackHandler {
 public:
  virtual bool OnBack() = 0;

 protected:
  ~BackHandler() = default;
};

// One button of a question, as the Back key sees it.
struct QuestionButton {
  bool Shown = false;
  // Runs nothing but the closing of the question.
  bool OnlyCloses = false;
};

// Whether a question's button is there to press: it exists and is switched on itself, as its question shows.
bool IsSwitchedOn(const Component* button);

// What the Back key does to a question, which takes it whatever it does. Back answers nothing in the player's stead: it
// never withdraws, quits, sends or buys. It closes the question, as `close`, when a button that shows would only have
// closed it, and does nothing to a question whose every button acts. Returns true.
bool BackOnQuestion(std::initializer_list<QuestionButton> buttons, const std::function<void()>& close);

// Gives a window the action that the Back key runs, and takes the key for it.
class BackAction final : public Component, public BackHandler {
 public:
  explicit BackAction(std::function<void()> action) : _action(std::move(action)) {}

  bool OnBack() override {
    if (_action) _action();
    return true;
  }

 private:
  std::function<void()> _action;
};

// Where the host feeds its events in, between frames. They are handled at once.
class Input {
 public:
  // `clicks` counts the presses in a row at about this place, as the device's own double-click setting has it: 2 for
  // the second of a double-click. A press after the first goes only to what the first went to: on a button that has
  // appeared under the pointer since, it is no press at all, for the player meant what was there.
  static void PointerDown(glm::vec2 position, int clicks = 1);
  static void PointerMove(glm::vec2 position);
  static void PointerUp(glm::vec2 position);
  static void Wheel(glm::vec2 position, float notches);
  static void Type(std::string_view text);
  static void Press(Key key);
  // Offers the phone's Back key to the windows on the screen, from the one the player sees on top downwards, each
  // window before those it lies in. Tells whether one took it.
  static bool Back();

  // Whether the click being handled is a second or later press of a double-click.
  static bool IsDoubleClick();

  static SceneObject* Selected();
  static void Select(SceneObject* object);
};

}  // namespace quillmoor::ui
