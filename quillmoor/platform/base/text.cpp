/*
 * Handles UTF-8 text one code point at a time, with ICU for decoding and character properties.
 * Most functions walk a byte position through the text with NextCodePoint, which turns broken
 * bytes into U+FFFD, and those that build UTF-8 from characters write them with AppendCodePoint.
 * Splitting, joining and replacing work on the bytes as they are, because a whole UTF-8 character
 * cannot be found inside another.
 */
#include "quillmoor/platform/base/text.h"

#include <algorithm>
#include <charconv>

#include <unicode/uchar.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

namespace quillmoor {
namespace {

constexpr char32_t kReplacementCharacter = 0xFFFD;

// Gives one character for each one read. The reserved size is only a first guess: a stray byte,
// for example, grows into the three bytes of U+FFFD.
template <class F>
std::string MapCharacters(std::string_view text, F map) {
  std::string mapped;
  mapped.reserve(text.size());
  for (std::size_t position = 0; position < text.size();) AppendCodePoint(mapped, map(NextCodePoint(text, position)));
  return mapped;
}

// The value that a pattern beginning with "{n}" asks for, and the length of that placeholder.
std::pair<const std::string*, std::size_t> ReadPlaceholder(std::string_view pattern,
                                                           std::span<const std::string> values) {
  // A null pointer in the result means that no usable placeholder begins here.
  if (!pattern.starts_with('{')) return {};
  std::size_t index = 0;
  const auto [end, error] = std::from_chars(pattern.begin() + 1, pattern.end(), index);
  // The index is unsigned, so "{-1}" fails to parse, and a number too big for it is an error too.
  // The end is tested before it is read, for patterns such as "{0".
  if (error != std::errc() || end == pattern.end() || *end != '}' || index >= values.size()) return {};
  // Counts both braces: 4 for "{12}".
  return {&values[index], end + 1 - pattern.begin()};
}

}  // namespace

char32_t NextCodePoint(std::string_view text, std::size_t& position) {
  UChar32 character = 0;
  // Moves on by at least one byte even over broken input, so loops that call this end.
  U8_NEXT_OR_FFFD(text.data(), position, text.size(), character);
  return character;
}

void AppendCodePoint(std::string& text, char32_t character) {
  // The macro below checks nothing, so surrogates and values past U+10FFFF must be replaced first.
  if (character > UCHAR_MAX_VALUE || U_IS_SURROGATE(character)) character = kReplacementCharacter;
  char bytes[U8_MAX_LENGTH];
  std::size_t length = 0;
  U8_APPEND_UNSAFE(bytes, length, character);
  text.append(bytes, length);
}

std::string ToValidUtf8(std::string_view bytes) {
  // Most texts are ASCII, which needs no decoding.
  if (std::ranges::all_of(bytes, [](char byte) { return static_cast<unsigned char>(byte) < 0x80; })) {
    return std::string(bytes);
  }
  // Decoding does the mending, so the map has nothing to change.
  return MapCharacters(bytes, [](char32_t character) { return character; });
}

bool IsValidUtf8(std::string_view bytes) {
  for (std::size_t position = 0; position < bytes.size();) {
    UChar32 character = 0;
    // Unlike NextCodePoint, this yields a negative value for broken bytes, so a U+FFFD that really
    // stands in the text still counts as valid.
    U8_NEXT(bytes.data(), position, bytes.size(), character);
    if (character < 0) return false;
  }
  return true;
}

std::string_view WithoutBom(std::string_view text) {
  constexpr std::string_view kBom = "\xEF\xBB\xBF";
  return text.starts_with(kBom) ? text.substr(kBom.size()) : text;
}

std::u16string ToUtf16(std::string_view text) {
  std::u16string units;
  for (std::size_t position = 0; position < text.size();) {
    const auto character = NextCodePoint(text, position);
    if (U16_LENGTH(character) == 1) {
      units += static_cast<char16_t>(character);
    } else {
      // A character past U+FFFF takes two units: U+1F600 becomes D83D DE00.
      units += {U16_LEAD(character), U16_TRAIL(character)};
    }
  }
  return units;
}

std::string FromUtf16(std::u16string_view text) {
  std::string bytes;
  for (std::size_t position = 0; position < text.size();) {
    UChar32 character = 0;
    // A surrogate without its partner comes out as it is, and AppendCodePoint replaces it.
    U16_NEXT(text.data(), position, text.size(), character);
    AppendCodePoint(bytes, character);
  }
  return bytes;
}

std::size_t Utf16Length(std::string_view text) {
  std::size_t units = 0;
  for (std::size_t position = 0; position < text.size();) units += U16_LENGTH(NextCodePoint(text, position));
  return units;
}

std::string_view Utf16Prefix(std::string_view text, std::size_t units) {
  std::size_t taken = 0;
  for (std::size_t position = 0; position < text.size();) {
    const auto begin = position;
    taken += U16_LENGTH(NextCodePoint(text, position));
    // The character that passes the limit is dropped whole. With 3 units, "a你😀b" counts 1, 2, then
    // 4, and is cut before the emoji, at byte 4.
    if (taken > units) return text.substr(0, begin);
  }
  return text;
}

bool IsWhiteSpace(char32_t character) {
  // Most characters asked about are ASCII, whose white space is the tab to the carriage return, and the space.
  if (character < 0x80) return character == ' ' || (character >= '\t' && character <= '\r');
  return u_isUWhiteSpace(character);
}

bool IsLetter(char32_t character) {
  // Goes by the general category, so a combining mark alone is not a letter.
  return u_isalpha(character);
}

bool IsDigit(char32_t character) {
  // Takes the decimal digits of other scripts too, which the number parsing does not.
  return u_isdigit(character);
}

std::string_view Trim(std::string_view text) {
  // Most texts have plain ASCII at both ends, and then only the ends need reading.
  const auto isAscii = [](char byte) { return static_cast<unsigned char>(byte) < 0x80; };
  while (!text.empty() && isAscii(text.front()) && IsWhiteSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && isAscii(text.back()) && IsWhiteSpace(text.back())) text.remove_suffix(1);
  if (text.empty() || (isAscii(text.front()) && isAscii(text.back()))) return text;

  // An end is not ASCII, so the whole text is decoded from the front. `begin` settles on the first
  // character that is not white space, and `end` just behind the last. If there is none, both stay
  // at the size and the result is empty.
  auto begin = text.size();
  auto end = text.size();
  for (std::size_t position = 0; position < text.size();) {
    const auto start = position;
    if (IsWhiteSpace(NextCodePoint(text, position))) continue;
    begin = std::min(begin, start);
    end = position;
  }
  return text.substr(begin, end - begin);
}

// Removes a whole run, not just one. It compares bytes, so `unwanted` should be an ASCII
// character.
std::string_view TrimStart(std::string_view text, char unwanted) {
  while (text.starts_with(unwanted)) text.remove_prefix(1);
  return text;
}

std::string_view TrimEnd(std::string_view text, char unwanted) {
  while (text.ends_with(unwanted)) text.remove_suffix(1);
  return text;
}

bool IsBlank(std::string_view text) {
  for (std::size_t position = 0; position < text.size();) {
    if (!IsWhiteSpace(NextCodePoint(text, position))) return false;
  }
  return true;
}

std::string ToLower(std::string_view text) {
  // Maps one character to one character, without regard to neighbours or language.
  return MapCharacters(text, u_tolower);
}

std::string ToUpper(std::string_view text) {
  // Characters whose capital form is longer stay as they are, such as "ß".
  return MapCharacters(text, u_toupper);
}

bool EqualsIgnoreCase(std::string_view left, std::string_view right) {
  const auto nextFolded = [](std::string_view text, std::size_t& position) {
    return u_foldCase(NextCodePoint(text, position), U_FOLD_CASE_DEFAULT);
  };
  std::size_t inLeft = 0;
  std::size_t inRight = 0;
  // The byte sizes are not compared first, since equal texts may differ in them: the Kelvin sign
  // takes three bytes and folds to "k", which takes one.
  while (inLeft < left.size() && inRight < right.size()) {
    if (nextFolded(left, inLeft) != nextFolded(right, inRight)) return false;
  }
  // Both must be used up, or a text would equal its own beginning.
  return inLeft == left.size() && inRight == right.size();
}

std::vector<std::string> Split(std::string_view text, char separator) {
  std::vector<std::string> pieces;
  for (auto end = text.find(separator); end != std::string_view::npos; end = text.find(separator)) {
    pieces.emplace_back(text.substr(0, end));
    text.remove_prefix(end + 1);
  }
  // What follows the last separator is a piece even when empty, so an empty text gives one empty
  // piece.
  pieces.emplace_back(text);
  return pieces;
}

std::string Join(std::span<const std::string> pieces, std::string_view separator) {
  std::string joined;
  for (const auto& piece : pieces) {
    // Compares addresses, not contents, so a later piece equal to the first still gets its
    // separator.
    if (&piece != pieces.data()) joined += separator;
    joined += piece;
  }
  return joined;
}

std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to) {
  // An empty `from` would be found at the front forever without shortening the text.
  if (from.empty()) return std::string(text);
  std::string replaced;
  for (auto found = text.find(from); found != std::string_view::npos; found = text.find(from)) {
    // Only the rest of the text is searched again, never what was put in, so `to` may contain
    // `from`.
    replaced.append(text.substr(0, found)).append(to);
    text.remove_prefix(found + from.size());
  }
  return replaced.append(text);
}

std::string SubstituteAll(std::string_view pattern, std::span<const std::string> values) {
  std::string text;
  while (!pattern.empty()) {
    // Values go straight to the result and are not read as patterns. "{{0}}" is no placeholder,
    // because a brace follows the first one.
    if (const auto [value, length] = ReadPlaceholder(pattern, values); value) {
      text += *value;
      pattern.remove_prefix(length);
    } else {
      text += pattern.front();
      // Drops both braces of a pair after adding one: "{{{0}}}" with 7 gives "{", then "7", then
      // "}".
      pattern.remove_prefix(pattern.starts_with("{{") || pattern.starts_with("}}") ? 2 : 1);
    }
  }
  return text;
}

}  // namespace quillmoor
