/*
 * Plays the part of a user's pointer and keyboard on widgets found by path below a root. Actions
 * aim at a widget's middle, or at a glyph for text, and feed ui::Input. A press first passes a hit
 * test and throws InvalidOperation if another widget is in the way, while releases, moves and the
 * wheel go unchecked. PressOn leaves the pointer down, so a ReleaseOn should follow.
 */
#include "host/desktop/player.h"

#include <algorithm>

#include "quillmoor/platform/base/error.h"
#include "quillmoor/platform/base/text.h"
#include "quillmoor/platform/ui/input_field.h"

namespace quillmoor::host {
namespace {

glm::vec2 MiddleOf(SceneObject& widget) {
  ui::RefreshCanvases();
  return ui::RectOf(widget).WorldRect().Center();
}

[[noreturn]] void Refuse(const std::string& reason) {
  throw Error(ErrorKind::InvalidOperation, reason);
}

// A graphic inside the widget counts as the widget, such as a label drawn over its button.
bool Reaches(glm::vec2 point, const SceneObject& widget) {
  const ui::Graphic* topmost = ui::GraphicAt(point);
  return topmost && topmost->Object().IsWithin(widget);
}

void PressAt(glm::vec2 point, const SceneObject& widget, int clicks = 1) {
  if (Reaches(point, widget)) return ui::Input::PointerDown(point, clicks);
  const ui::Graphic* topmost = ui::GraphicAt(point);
  Refuse("The pointer meets " + (topmost ? topmost->Object().Path() : "nothing") + " instead of " + widget.Path());
}

// A refused press throws, so no release is sent without its press.
void ClickAt(glm::vec2 point, const SceneObject& widget, int clicks = 1) {
  PressAt(point, widget, clicks);
  ui::Input::PointerUp(point);
}

}  // namespace

void Click(SceneObject& root, std::string_view path) {
  SceneObject& widget = ui::Child(root, path);
  ClickAt(MiddleOf(widget), widget);
}

// Sends one press with a click count of 2, not two presses, so the first click has to come from an
// earlier Click.
void ClickAgain(SceneObject& root, std::string_view path) {
  SceneObject& widget = ui::Child(root, path);
  ClickAt(MiddleOf(widget), widget, 2);
}

// White space is left out of the search, so "New game" is sought as "Newgame". The first match is
// clicked on its first glyph; a part of white space alone finds nothing and is refused.
void ClickText(SceneObject& root, std::string_view path, std::string_view part) {
  std::u32string wanted;
  for (std::size_t position = 0; position < part.size();) wanted += NextCodePoint(part, position);
  std::erase_if(wanted, IsWhiteSpace);

  ui::RefreshCanvases();
  auto& label = ui::Find<ui::Label>(root, path);
  const auto found = std::ranges::search(label.Mesh().Glyphs, wanted, {}, &ui::Glyph::Character);
  if (found.empty()) Refuse(label.Object().Path() + " does not show " + std::string(part));
  ClickAt(label.Transform().LocalToWorld().Point(found.front().Box.Center()), label.Object());
}

void PressOn(SceneObject& root, std::string_view path) {
  SceneObject& widget = ui::Child(root, path);
  PressAt(MiddleOf(widget), widget);
}

void ReleaseOn(SceneObject& root, std::string_view path) {
  ui::Input::PointerUp(MiddleOf(ui::Child(root, path)));
}

void TypeInto(SceneObject& root, std::string_view path, std::string_view text) {
  auto* field = ui::Child(root, path).GetComponentInChildren<ui::InputField>();
  if (!field) Refuse("There is no input field at " + std::string(path));
  Click(field->Object());
  if (!field->IsFocused()) Refuse(field->Object().Path() + " takes no input");
  ui::Input::Press(ui::Key::End);
  // The count is taken once, in bytes, so a two-byte character gets a spare Backspace.
  for (std::size_t left = field->Text().size(); left > 0; --left) ui::Input::Press(ui::Key::Backspace);
  ui::Input::Type(text);
}

void Drag(SceneObject& root, std::string_view path, glm::vec2 distance) {
  // The end is fixed before the press, which might move the widget.
  const glm::vec2 end = MiddleOf(ui::Child(root, path)) + distance;
  PressOn(root, path);
  ui::Input::PointerMove(end);
  ui::Input::PointerUp(end);
}

void Wheel(SceneObject& root, std::string_view path, float notchesDown) {
  ui::Input::Wheel(MiddleOf(ui::Child(root, path)), -notchesDown);
}

bool IsReachable(SceneObject& root, std::string_view path) {
  SceneObject& widget = ui::Child(root, path);
  return Reaches(MiddleOf(widget), widget);
}

// Unlike IsReachable, this stays true for an active widget that another one covers.
bool IsShown(SceneObject& root, std::string_view path) {
  return ui::Child(root, path).ActiveInTree();
}

std::string TextOf(SceneObject& root, std::string_view path) {
  const SceneObject& widget = ui::Child(root, path);
  // The widget's own input field goes before any label found among its children.
  if (const auto* field = widget.GetComponent<ui::InputField>()) return field->Text();
  if (const auto* label = widget.GetComponentInChildren<ui::Label>()) return label->Text();
  Refuse("There is no label at " + widget.Path());
}

}  // namespace quillmoor::host
