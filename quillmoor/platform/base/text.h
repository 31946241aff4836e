#pragma once

#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/core.h>

// Helpers for UTF-8 text. Any thread may call them. Bytes that are not valid UTF-8 read as U+FFFD.

namespace quillmoor {

// Decodes the character that begins at `position`, which must lie inside the text, and moves past it.
char32_t NextCodePoint(std::string_view text, std::size_t& position);
void AppendCodePoint(std::string& text, char32_t character);

// The bytes as text, with U+FFFD in place of whatever is not UTF-8.
std::string ToValidUtf8(std::string_view bytes);
bool IsValidUtf8(std::string_view bytes);
std::string_view WithoutBom(std::string_view text);

std::u16string ToUtf16(std::string_view text);
std::string FromUtf16(std::u16string_view text);

// Lengths and cuts that a player or a peer sees count UTF-16 units. A cut never splits a character: one that does not
// fit whole is left out of the prefix, and so begins the suffix.
std::size_t Utf16Length(std::string_view text);
std::string_view Utf16Prefix(std::string_view text, std::size_t units);

// These know every script.
bool IsWhiteSpace(char32_t character);
bool IsLetter(char32_t character);
bool IsDigit(char32_t character);

// The result points into `text`.
std::string_view Trim(std::string_view text);
std::string_view TrimStart(std::string_view text, char unwanted);
std::string_view TrimEnd(std::string_view text, char unwanted);

// Empty, or nothing but white space.
bool IsBlank(std::string_view text);

inline bool IsAbsentOrEmpty(const std::optional<std::string>& text) {
  return !text || text->empty();
}
inline bool IsAbsentOrBlank(const std::optional<std::string>& text) {
  return !text || IsBlank(*text);
}

// Character by character, whatever the device's language.
std::string ToLower(std::string_view text);
std::string ToUpper(std::string_view text);
bool EqualsIgnoreCase(std::string_view left, std::string_view right);

inline bool Contains(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

// Keeps empty pieces, so there is always one piece more than there are separators.
std::vector<std::string> Split(std::string_view text, char separator);
std::string Join(std::span<const std::string> pieces, std::string_view separator);

// An empty `from` matches nothing.
std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to);

// Fills "{0}", "{1}", ... in a translated or server-made text. "{{" and "}}" give one brace; anything else, a
// placeholder without a value included, stays as it is, so no pattern can fail.
std::string SubstituteAll(std::string_view pattern, std::span<const std::string> values);

template <class... Values>
std::string Substitute(std::string_view pattern, const Values&... values) {
  return SubstituteAll(pattern, std::initializer_list<std::string>{fmt::format("{}", values)...});
}

}  // namespace quillmoor
