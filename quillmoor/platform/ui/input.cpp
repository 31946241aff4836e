/*
 * Turns the host's pointer, wheel and key events into calls on the handler interfaces of scene
 * components. A press looks up its targets by walking upwards from the graphic that was hit and
 * stores them as a gesture; moves and the release act on that record. Typed text and keys go to
 * the selected object, which a press may change. Everything shared sits in one `InputState` and is
 * held by weak pointers, because a handler may destroy objects between two events.
 */
#include "quillmoor/platform/ui/input.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "quillmoor/platform/base/app_static.h"
#include "quillmoor/platform/base/log.h"
#include "quillmoor/platform/ui/controls.h"

namespace quillmoor::ui {
namespace {

// In screen pixels. From a press at (0, 0), a move to (3, 4) covers 5 and can still end in a
// click; a move to (6, 8) covers 10 and starts a drag.
constexpr float kDragThreshold = 8;

// Whom the press that is under way concerns.
struct Gesture {
  glm::vec2 Start{0, 0};
  Weak<SceneObject> Pressed;
  Weak<SceneObject> Clicked;
  Weak<SceneObject> Dragged;
  bool Dragging = false;
  bool IsDoubleClick = false;
};

struct InputState {
  Gesture Current;
  // What the presses of a double-click are meant for: what was under the pointer at the first of them.
  Weak<SceneObject> MeantFor;
  bool HandlingDoubleClick = false;
  Weak<SceneObject> Selected;
};
AppStatic<InputState> state;

SceneObject* ObjectAt(glm::vec2 position) {
  const Graphic* graphic = GraphicAt(position);
  return graphic ? &graphic->Object() : nullptr;
}

// Climbs from the object itself and stops at the first one with a suitable running component. Null
// in gives null out, so a miss needs no check by the callers.
template <class Handler>
SceneObject* NearestWith(SceneObject* object) {
  for (; object; object = object->Parent()) {
    for (const auto& component : object->Components()) {
      if (component->IsRunning() && dynamic_cast<Handler*>(component.get())) return object;
    }
  }
  return nullptr;
}

// Reaches each enabled handler on the one object, without climbing further. A handler that throws
// does not keep the next ones from being called.
template <class Handler, class... Parameters, class... Args>
void Send(Weak<SceneObject> target, void (Handler::*method)(Parameters...), const Args&... args) {
  // By index, because a handler may add components or destroy the object.
  for (std::size_t index = 0; target && index < target->Components().size(); ++index) {
    Component* component = target->Components()[index].get();
    auto* handler = dynamic_cast<Handler*>(component);
    if (handler && component->Enabled()) LogFailureOf([&] { (handler->*method)(args...); });
  }
}

// Asks each handler on the object that has not been asked yet, and tells whether one took the key.
bool OfferBack(SceneObject& object, std::vector<const BackHandler*>& asked) {
  // By index, because a handler may add components.
  for (std::size_t index = 0; index < object.Components().size(); ++index) {
    Component* component = object.Components()[index].get();
    auto* handler = dynamic_cast<BackHandler*>(component);
    // Graphics share ancestors, so `Back` comes past the same window many times; the list keeps
    // its handler from being asked twice.
    if (!handler || !component->IsRunning() || std::ranges::count(asked, handler) > 0) continue;
    asked.push_back(handler);
    bool taken = false;
    // If the handler throws, `taken` stays false and the key is offered further.
    LogFailureOf([&] { taken = handler->OnBack(); });
    if (taken) return true;
  }
  return false;
}

}  // namespace

void Input::PointerDown(glm::vec2 position, int clicks) {
  SceneObject* hit = ObjectAt(position);
  SceneObject* clicked = NearestWith<ClickHandler>(hit);
  const bool isRepeat = clicks > 1;
  if (!isRepeat) state->MeantFor = clicked;
  if (state->MeantFor.Get() != clicked) {
    // The press is meant for something else, so it neither clicks, presses nor selects, but it may
    // still start a drag.
    state->Current = {.Start = position, .Dragged = NearestWith<DragHandler>(hit)};
    return;
  }
  state->Current = {.Start = position,
                    .Pressed = NearestWith<PressHandler>(hit),
                    .Clicked = clicked,
                    .Dragged = NearestWith<DragHandler>(hit),
                    .IsDoubleClick = isRepeat};
  SceneObject* control = NearestWith<Control>(hit);
  // Selecting comes before `OnPointerDown`, because an input field places its caret only once
  // `OnSelect` has given it the focus.
  Select(control && control->GetComponent<Control>()->AcceptsInput() ? control : nullptr);
  Send(state->Current.Pressed, &PressHandler::OnPointerDown, PointerEvent{position});
}

void Input::PointerMove(glm::vec2 position) {
  Gesture& gesture = state->Current;
  if (!gesture.Dragged) return;
  if (!gesture.Dragging) {
    if (glm::distance(position, gesture.Start) < kDragThreshold) return;
    gesture.Dragging = true;
    // Without a click target, the release that ends the drag cannot count as a click.
    gesture.Clicked = {};
    // Emptied as it is sent, so that `PointerUp` does not send a second release.
    Send(std::exchange(gesture.Pressed, {}), &PressHandler::OnPointerUp, PointerEvent{position});
    // The drag begins where the press was, and the `OnDrag` below then brings it to the present
    // position.
    Send(gesture.Dragged, &DragHandler::OnBeginDrag, PointerEvent{gesture.Start});
  }
  Send(gesture.Dragged, &DragHandler::OnDrag, PointerEvent{position});
}

void Input::PointerUp(glm::vec2 position) {
  // Taken out before any handler runs, so the gesture is over for whatever they call, and a
  // release without a press reaches nobody.
  const Gesture gesture = std::exchange(state->Current, {});
  const PointerEvent event{position};
  Send(gesture.Pressed, &PressHandler::OnPointerUp, event);
  if (gesture.Dragging) Send(gesture.Dragged, &DragHandler::OnEndDrag, event);
  // The target must still exist and be what a press at this position would click.
  if (gesture.Clicked && gesture.Clicked.Get() == NearestWith<ClickHandler>(ObjectAt(position))) {
    state->HandlingDoubleClick = gesture.IsDoubleClick;
    Send(gesture.Clicked, &ClickHandler::OnPointerClick, event);
    state->HandlingDoubleClick = false;
  }
}

void Input::Wheel(glm::vec2 position, float notches) {
  Send(NearestWith<WheelHandler>(ObjectAt(position)), &WheelHandler::OnWheel, notches);
}

void Input::Type(std::string_view text) {
  Send(state->Selected, &KeyHandler::OnTextTyped, text);
}

void Input::Press(Key key) {
  Send(state->Selected, &KeyHandler::OnKey, key);
}

bool Input::Back() {
  const std::vector<Graphic*> shown = ShownGraphics();
  std::vector<const BackHandler*> asked;
  // Backwards through the list, to ask the topmost graphic first.
  for (auto graphic = shown.rbegin(); graphic != shown.rend(); ++graphic) {
    for (SceneObject* object = &(*graphic)->Object(); object; object = object->Parent()) {
      if (OfferBack(*object, asked)) return true;
    }
  }
  return false;
}

bool BackOnQuestion(std::initializer_list<QuestionButton> buttons, const std::function<void()>& close) {
  if (std::ranges::any_of(buttons, [](QuestionButton button) { return button.Shown && button.OnlyCloses; })) close();
  return true;
}

bool IsSwitchedOn(const Component* button) {
  return button && button->Object().ActiveSelf();
}

bool Input::IsDoubleClick() {
  return state->HandlingDoubleClick;
}

SceneObject* Input::Selected() {
  return state->Selected.Get();
}

void Input::Select(SceneObject* object) {
  if (object == Selected()) return;
  // The new selection is in place before `OnDeselect` runs. If that handler selects something
  // else, the check below fails and `object` is not told of a selection it has already lost.
  Send(std::exchange(state->Selected, object), &SelectHandler::OnDeselect);
  if (object == Selected()) Send(object, &SelectHandler::OnSelect);
}

}  // namespace quillmoor::ui
