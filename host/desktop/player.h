#pragma once

#include <string>
#include <string_view>

#include "quillmoor/platform/ui/widget.h"

// Operates and reads windows as a player does. Each path leads from `root` as ui::Child reads it. What a player could
// not do is an error. Main thread only; none of them runs a frame.

namespace quillmoor::host {

// Sends a real press and release to the middle of the widget, which must be what the pointer meets there.
void Click(SceneObject& root, std::string_view path = ".");

// The same as the second press of a double-click whose first went to that spot.
void ClickAgain(SceneObject& root, std::string_view path = ".");

// Clicks the first character of `part` in the label at the path.
void ClickText(SceneObject& root, std::string_view path, std::string_view part);

// The same two halves apart, for holding.
void PressOn(SceneObject& root, std::string_view path = ".");
void ReleaseOn(SceneObject& root, std::string_view path = ".");

// Clicks the field, erases what it holds and types the text.
void TypeInto(SceneObject& root, std::string_view path, std::string_view text);

// Drags from the middle of the widget by a number of pixels, upward for a positive y.
void Drag(SceneObject& root, std::string_view path, glm::vec2 distance);

// Turns the wheel over the middle of the widget, toward the bottom of a scrolled content for a positive count.
void Wheel(SceneObject& root, std::string_view path, float notchesDown);

// Whether a press on the middle of the widget would reach it: not when it is hidden, clipped or covered.
bool IsReachable(SceneObject& root, std::string_view path = ".");
bool IsShown(SceneObject& root, std::string_view path = ".");

// The text of the input field at the path, or else of the first label at or below it.
std::string TextOf(SceneObject& root, std::string_view path = ".");

}  // namespace quillmoor::host
