/*
 * Builds JSON text by appending to a single string. Every value, and every key too, passes through
 * BeginValue, which adds the comma and line break that its place calls for. It goes by the depth,
 * by whether the open container is still empty and by whether a key was just written. Callers must
 * therefore close what they open and follow each key with one value.
 */
#include "quillmoor/platform/json/writer.h"

#include <algorithm>
#include <cmath>

#include <fmt/core.h>

#include "quillmoor/platform/base/text.h"

namespace quillmoor::json {
namespace {

constexpr std::size_t kIndentWidth = 2;

// Bytes from 0x80 up are not plain, so that Quote decodes them and AppendEscaped can catch the
// line breaks among them.
bool IsPlainAscii(unsigned char byte) {
  return byte >= ' ' && byte < 0x80 && byte != '"' && byte != '\\';
}

void AppendEscaped(std::string& text, char32_t character) {
  // The two tables run in parallel: a line feed is at index 4 in both, and so gets the letter n.
  static constexpr std::u32string_view kSpecial = U"\"\\\b\f\n\r\t";
  static constexpr std::string_view kLetters = "\"\\bfnrt";
  if (const auto special = kSpecial.find(character); special != std::u32string_view::npos) {
    text += {'\\', kLetters[special]};
  } else if (character < ' ' || character == 0x85 || character == 0x2028 || character == 0x2029) {
    // The last three are line breaks, which would end a string literal in a web page's script.
    text += fmt::format("\\u{:04x}", static_cast<std::uint32_t>(character));
  } else {
    AppendCodePoint(text, character);
  }
}

}  // namespace

void Writer::Null() {
  Raw("null");
}

void Writer::Bool(bool flag) {
  Raw(flag ? "true" : "false");
}

void Writer::Integer(std::int64_t number) {
  Raw(std::to_string(number));
}

void Writer::Unsigned(std::uint64_t number) {
  Raw(std::to_string(number));
}

void Writer::Int64(std::int64_t number) {
  _settings.Int64AsText ? String(std::to_string(number)) : Integer(number);
}

template <class F>
void Writer::Floating(F number) {
  if (std::isnan(number)) return String("NaN");
  if (std::isinf(number)) return String(number > 0 ? "Infinity" : "-Infinity");
  const auto digits = fmt::format("{}", number);
  Raw(digits);
  // So 3 becomes 3.0, while 1e+20 stays. Raw has already placed the separator, so the suffix goes
  // straight onto the text.
  if (digits.find_first_of(".e") == std::string::npos) _text += ".0";
}

void Writer::Double(double number) {
  Floating(number);
}

void Writer::Float(float number) {
  Floating(number);
}

void Writer::String(std::string_view text) {
  BeginValue();
  Quote(text);
}

void Writer::Enum(std::int64_t value, EnumMembers members, bool typeIsByName) {
  if (!typeIsByName && !_fieldIsByName) return Integer(value);
  const auto member = std::ranges::find(members, value, &EnumMember::Value);
  member != members.end() ? String(member->Name) : Integer(value);
}

void Writer::Tree(const Value& value) {
  switch (value.Kind()) {
    case Kind::Null:
      return Null();
    case Kind::Bool:
      return Bool(value.AsBool());
    case Kind::Number:
      // The stored spelling is copied, so 1.50 does not turn into 1.5.
      return Raw(value.Text());
    case Kind::String:
      return String(value.AsString());
    case Kind::Array:
      BeginArray();
      for (const auto& item : value.AsArray()) Tree(item);
      return EndArray();
    case Kind::Object:
      BeginObject();
      Members(value.AsObject());
      return EndObject();
  }
}

void Writer::Members(const Object& members) {
  for (const auto& [key, value] : members) {
    Key(key);
    Tree(value);
  }
}

void Writer::BeginArray() {
  Open('[');
}

void Writer::EndArray() {
  Close(']');
}

void Writer::BeginObject() {
  Open('{');
}

void Writer::Key(std::string_view name) {
  // A key is placed like any value, with its comma and line; the flag set below then keeps its
  // value on the same line.
  String(name);
  _text += _settings.Indented ? ": " : ":";
  _afterKey = true;
}

void Writer::EndObject() {
  Close('}');
}

void Writer::Raw(std::string_view token) {
  BeginValue();
  _text += token;
}

void Writer::BeginValue() {
  // In [1,2] the 1 finds _isFirst set and clears it, and the 2 finds it cleared and gets the
  // comma. A value at depth 0 has no separator.
  if (std::exchange(_afterKey, false) || _depth == 0) return;
  if (!std::exchange(_isFirst, false)) _text += ',';
  NewLine();
}

void Writer::Open(char bracket) {
  // Comes before the depth grows, since the bracket is placed as an item of the outer container.
  BeginValue();
  _text += bracket;
  ++_depth;
  _isFirst = true;
}

void Writer::Close(char bracket) {
  --_depth;
  // An empty container closes on the same line, as []. Clearing the flag also tells the outer
  // container that it now has an item, so [[],1] gets its comma.
  if (!std::exchange(_isFirst, false)) NewLine();
  _text += bracket;
}

void Writer::NewLine() {
  if (!_settings.Indented) return;
  _text += '\n';
  _text.append(_depth * kIndentWidth, ' ');
}

void Writer::Quote(std::string_view text) {
  _text += '"';
  std::size_t position = 0;
  while (position < text.size()) {
    const auto rest = text.substr(position);
    const std::string_view plain(rest.begin(), std::ranges::find_if_not(rest, IsPlainAscii));
    _text += plain;
    position += plain.size();
    // NextCodePoint moves the position past the character it decodes, which keeps the loop going.
    if (position < text.size()) AppendEscaped(_text, NextCodePoint(text, position));
  }
  _text += '"';
}

}  // namespace quillmoor::json
