/*
 * Turns the text of templates into typed values and copies a widget's members to its counterpart.
 * Constructing a `Properties` makes the widget list its members through `Expose`; `Set` then finds
 * one by name and hands the text to the reader of its type, while `CopyFrom` pairs the two lists
 * by position. Text that a reader cannot use ends in `ThrowBadValue`.
 */
#include "quillmoor/platform/ui/properties.h"

#include <algorithm>

#include <fmt/core.h>

#include "quillmoor/platform/base/error.h"
#include "quillmoor/platform/base/numbers.h"
#include "quillmoor/platform/base/text.h"
#include "quillmoor/platform/ui/theme.h"
#include "quillmoor/platform/ui/window_template.h"

namespace quillmoor::ui {
namespace {

template <class T>
T Required(const std::optional<T>& value, std::string_view text, std::string_view expected) {
  if (!value) detail::ThrowBadValue(text, expected);
  return *value;
}

// A bad item throws from the float reader, so the error quotes that item and not the whole list.
std::vector<float> ReadNumbers(std::string_view text) {
  std::vector<float> numbers;
  for (const auto& item : Split(text, ',')) ReadValue(item, numbers.emplace_back());
  return numbers;
}

}  // namespace

void ReadValue(std::string_view text, bool& value) {
  value = Required(TryParseBool(text), text, "true or false");
}

void ReadValue(std::string_view text, int& value) {
  value = Required(TryParseInteger<int>(text), text, "an integer");
}

void ReadValue(std::string_view text, float& value) {
  value = static_cast<float>(Required(TryParseDouble(text), text, "a number"));
}

void ReadValue(std::string_view text, std::string& value) {
  value = text;
}

void ReadValue(std::string_view text, glm::vec2& value) {
  const auto numbers = ReadNumbers(text);
  if (numbers.size() != 2) detail::ThrowBadValue(text, "two numbers");
  value = {numbers[0], numbers[1]};
}

void ReadValue(std::string_view text, glm::vec3& value) {
  const auto numbers = ReadNumbers(text);
  if (numbers.size() != 3) detail::ThrowBadValue(text, "three numbers");
  value = {numbers[0], numbers[1], numbers[2]};
}

void ReadValue(std::string_view text, Padding& value) {
  const auto sides = ReadNumbers(text);
  if (sides.size() == 4) {
    value = {sides[0], sides[1], sides[2], sides[3]};
  } else if (sides.size() <= 2) {
    // One number serves all sides, as front and back are then the same; "8,4" gives 8, 8, 4, 4.
    value = {sides.front(), sides.front(), sides.back(), sides.back()};
  } else {
    detail::ThrowBadValue(text, "one, two or four numbers");
  }
}

void ReadValue(std::string_view text, Color& value) {
  // The leading # alone decides: without it the text is looked up as a theme colour, even if it
  // has the form of hex digits.
  value = Required(text.starts_with('#') ? Color::FromHex(text) : ThemeColor(text), text, "a colour");
}

void ReadValue(std::string_view text, Sprite& value) {
  // Empty text clears the sprite and is no error.
  value = text.empty() ? nullptr : LoadSprite(text);
  if (!value && !text.empty()) detail::ThrowBadValue(text, "a sprite");
}

void detail::ThrowBadValue(std::string_view text, std::string_view expected) {
  throw Error(ErrorKind::Format, fmt::format("\"{}\" is not {}", text, expected));
}

// Items are parted by semicolons, which leaves commas to the values: "1,2;3,4" is two vectors.
// Empty text gives no items, so it empties a list property.
std::vector<std::string> detail::ListItems(std::string_view text) {
  return text.empty() ? std::vector<std::string>() : Split(text, ';');
}

Properties::Properties(Component& component) : _owner(component.Object()) {
  if (auto* widget = dynamic_cast<Widget*>(&component)) widget->Expose(*this);
}

// Writes straight into the widget's member. The first entry wins if two share a name, and a
// reader's error passes through to the caller.
bool Properties::Set(std::string_view name, std::string_view text) const {
  const auto entry = std::ranges::find(_entries, name, &Entry::Name);
  if (entry == _entries.end()) return false;
  entry->Read(text, _owner, entry->Member);
  return true;
}

// Entries match by index, so `Expose` must add the same members in the same order for both
// widgets. `at` throws if the source has fewer. Weak members are redirected only when their target
// is among the copies.
void Properties::CopyFrom(const Properties& source, const detail::Counterparts& copies) const {
  for (std::size_t index = 0; index < _entries.size(); ++index) {
    _entries[index].Copy(source._entries.at(index).Member, _entries[index].Member, copies);
  }
}

}  // namespace quillmoor::ui
