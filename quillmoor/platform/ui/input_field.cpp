/*
 * Edits one line of UTF-8 text and shows the stretch of it that fits in a label. Typing, deleting
 * and `SetText` go through `Replace`, which changes the text, moves the caret and raises the
 * change event; moving the caret or the focus only redraws through `ShowText`. The caret and the
 * first shown character are byte offsets that must lie on character boundaries, so they move by
 * whole code points. Editing lasts from `OnSelect` to `OnDeselect`.
 */
#include "quillmoor/platform/ui/input_field.h"

#include <algorithm>

#include "quillmoor/platform/base/text.h"
#include "quillmoor/platform/ui/properties.h"

namespace quillmoor::ui {
namespace {

constexpr char32_t kMask = '*';

// Steps back one byte, then over continuation bytes, which have the form 10xxxxxx. In "aé", the
// bytes 61 C3 A9, position 3 goes to 2 and on to 1, where é starts. Position 0 stays 0.
std::size_t Before(std::string_view text, std::size_t position) {
  const auto continues = [&] { return (static_cast<unsigned char>(text[position]) & 0xC0) == 0x80; };
  if (position > 0) --position;
  while (position > 0 && continues()) --position;
  return position;
}

// The end of the text stays where it is, so Delete there replaces nothing with nothing.
std::size_t After(std::string_view text, std::size_t position) {
  if (position < text.size()) NextCodePoint(text, position);
  return position;
}

}  // namespace

void InputField::SetText(std::string text) {
  Replace(0, _text.size(), ToValidUtf8(text));
}

void InputField::SetContentType(ui::ContentType contentType) {
  _contentType = contentType;
  ShowText();
}

void InputField::OnPointerDown(const PointerEvent& event) {
  // Relies on `Input` selecting the control before it sends the press.
  if (!_focused || !TextLabel) return;
  const RectTransform& label = TextLabel->Transform();
  float distance = label.WorldToLocal(event.Position).x - label.LocalRect().X;
  for (_caret = _firstShown; _caret < _text.size();) {
    std::size_t next = _caret;
    const float width = Advance(next);
    // The caret goes to the nearer side of a character. With characters 10 wide and a press at 14,
    // the first leaves 4, which is less than half of the second, so the caret lands between them.
    if (distance < width / 2) break;
    distance -= width;
    _caret = next;
  }
  ShowText();
}

void InputField::OnSelect() {
  // A read-only field never gets the focus, so it ignores typing and raises no `OnEndEdit`.
  _focused = !ReadOnly;
  _caret = _text.size();
  ShowText();
}

void InputField::OnDeselect() {
  if (!std::exchange(_focused, false)) return;
  ShowText();
  OnEndEdit.Raise(std::string(_text));
}

void InputField::OnTextTyped(std::string_view text) {
  if (!_focused || !AcceptsInput()) return;
  std::string accepted;
  for (std::size_t position = 0; position < text.size();) {
    const char32_t character = NextCodePoint(text, position);
    if (Accepts(character)) AppendCodePoint(accepted, character);
  }
  // Filtering came first, so refused characters use up no room. With a limit of 5 and "abc"
  // present, typing "defg" adds "de". `SetText` may have gone past the limit, hence the floor of
  // 0.
  if (CharacterLimit > 0) {
    const auto room = std::max(CharacterLimit - static_cast<int>(Utf16Length(_text)), 0);
    accepted.resize(Utf16Prefix(accepted, room).size());
  }
  Replace(_caret, _caret, accepted);
}

void InputField::OnKey(Key key) {
  if (!_focused || !AcceptsInput()) return;
  switch (key) {
    case Key::Backspace:
      return Replace(Before(_text, _caret), _caret, "");
    case Key::Delete:
      return Replace(_caret, After(_text, _caret), "");
    case Key::Enter:
      // Deselecting is what ends the edit: it leads to `OnDeselect`, which raises `OnEndEdit`.
      return Input::Select(nullptr);
    case Key::Tab:
      return SelectNextField();
    case Key::Left:
    case Key::Right:
      _caret = key == Key::Left ? Before(_text, _caret) : After(_text, _caret);
      return ShowText();
    case Key::Home:
    case Key::End:
      _caret = key == Key::Home ? 0 : _text.size();
      return ShowText();
  }
}

void InputField::SetLayoutVertical() {
  // Which stretch fits depends on the label's width, so a new width needs a new choice.
  if (TextLabel && TextLabel->Transform().Size().x != _shownWidth) ShowText();
}

void InputField::Expose(Properties& properties) {
  Control::Expose(properties);
  properties.Add("textLabel", TextLabel).Add("placeholder", Placeholder).Add("caret", Caret);
  properties.Add("focusRing", FocusRing).Add("characterLimit", CharacterLimit).Add("readOnly", ReadOnly);
  properties.Add("contentType", _contentType).Add("text", _text);
}

void InputField::OnEnable() {
  Control::OnEnable();
  _focused = false;
  ShowText();
}

// Numbers take the digits 0 to 9 alone, without a sign. Addresses take printable ASCII without the
// space. The other types refuse only control characters, so a line break cannot be typed into the
// single line.
bool InputField::Accepts(char32_t character) const {
  if (_contentType == ContentType::IntegerNumber) return character >= '0' && character <= '9';
  if (_contentType == ContentType::EmailAddress) return character > ' ' && character < 0x7F;
  return character >= ' ' && character != 0x7F;
}

void InputField::Replace(std::size_t begin, std::size_t end, std::string_view text) {
  // Compared before the old text is gone. Backspace at the very start replaces nothing with
  // nothing and so raises no event.
  const bool changes = _text.compare(begin, end - begin, text) != 0;
  _text.replace(begin, end - begin, text);
  _caret = begin + text.size();
  // Text from `begin` on has changed, so a later offset might lie past the end or inside a
  // character.
  _firstShown = std::min(_firstShown, begin);
  ShowText();
  // A copy, because a handler may set the text again.
  if (changes) OnValueChanged.Raise(std::string(_text));
}

// The next field of the canvas that the player could also tap, going round.
void InputField::SelectNextField() {
  const auto* canvas = Object().GetComponentInParents<Canvas>();
  if (!canvas) return;
  auto fields = canvas->Object().GetComponentsInChildren<InputField>();
  // Puts the fields after this one first and this one last: from B, the order A, B, C becomes C,
  // A, B. This field must be in the list.
  std::ranges::rotate(fields, std::ranges::find(fields, this) + 1);
  for (const InputField* field : fields) {
    if (field->ReadOnly || !field->AcceptsInput()) continue;
    // A field whose centre is covered by something else, such as another window, is passed over.
    const Graphic* topmost = GraphicAt(field->Transform().WorldRect().Center());
    if (topmost && topmost->Object().IsWithin(field->Object())) return Input::Select(&field->Object());
  }
}

char32_t InputField::NextShown(std::size_t& position) const {
  const char32_t character = NextCodePoint(_text, position);
  return _contentType == ContentType::Password ? kMask : character;
}

// Also moves `position` past the character. It needs `TextLabel`, which callers check beforehand.
float InputField::Advance(std::size_t& position) const {
  return CurrentFontMetrics().Advance(NextShown(position), TextLabel->Style.Bold) * TextLabel->Style.FontSize;
}

// Walks back from `end` while characters fit. With a width of 25, characters 10 wide and `end` at
// 5, the room goes 15, 5, -5, and the answer is 3.
std::size_t InputField::EarliestThatFits(std::size_t end) const {
  for (float room = _shownWidth; end > 0; end = Before(_text, end)) {
    std::size_t position = Before(_text, end);
    room -= Advance(position);
    if (room < 0) break;
  }
  return end;
}

void InputField::ShowText() {
  if (Placeholder) Placeholder->SetEnabled(_text.empty());
  if (FocusRing) FocusRing->SetActive(_focused);
  if (Caret) Caret->SetActive(_focused);
  if (!TextLabel) return;

  _shownWidth = TextLabel->Transform().Size().x;
  // The first term scrolls right until the caret fits, the second scrolls left to the caret, and
  // the third fills the room left at the end. With room for five equal one-byte characters and the
  // caret after the tenth, the start moves from 0 to 5; when deleting leaves seven, it moves back
  // to 2.
  _firstShown = std::min({std::max(_firstShown, EarliestThatFits(_caret)), _caret, EarliestThatFits(_text.size())});
  if (!_focused) _firstShown = 0;

  // Markup takes no room and must not be cut.
  const bool whole = TextLabel->Style.RichText && !_focused;
  std::string shown;
  float width = 0;
  float caretX = 0;
  for (std::size_t position = _firstShown; position < _text.size();) {
    std::size_t next = position;
    width += Advance(next);
    if (width > _shownWidth && !whole) break;
    AppendCodePoint(shown, NextShown(position));
    // `position` is now past the character just added, so the caret ends up at the right edge of
    // the last character before it, or at 0 when it stands before the first one shown.
    if (position <= _caret) caretX = width;
  }
  TextLabel->SetText(std::move(shown));
  if (Caret) RectOf(*Caret).AnchoredPosition.x = caretX;
}

}  // namespace quillmoor::ui
