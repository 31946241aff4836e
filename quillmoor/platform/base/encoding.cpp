/*
 * Converts bytes to Base64 and hexadecimal text and back. The Base64 functions pass the data
 * through a small bit buffer, `bits`, of which the lowest `pending` bits are still to be written.
 * Older bits drift out at the top and are masked or cast away. The Try functions return nothing
 * for malformed text, and FromBase64 turns that into an error.
 */
#include "quillmoor/platform/base/encoding.h"

#include <array>
#include <charconv>
#include <cstdint>

#include "quillmoor/platform/base/error.h"

namespace quillmoor {
namespace {

constexpr std::string_view kBase64Digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The value of each Base64 digit, and -1 for every other byte.
constexpr auto kBase64Values = [] {
  // Sized for every unsigned byte, so a lookup needs no range check.
  std::array<std::int8_t, 256> values{};
  values.fill(-1);
  for (std::int8_t value = 0; value < 64; ++value) values[kBase64Digits[value]] = value;
  return values;
}();

std::string ToHex(std::string_view bytes, std::string_view digits) {
  std::string text;
  text.reserve(bytes.size() * 2);
  // The unsigned type matters: a negative char would give a negative index.
  for (const unsigned char byte : bytes) text += {digits[byte >> 4], digits[byte & 15]};
  return text;
}

}  // namespace

std::string ToBase64(std::string_view bytes) {
  std::string text;
  text.reserve((bytes.size() + 2) / 3 * 4);
  std::uint32_t bits = 0;
  int pending = 0;
  for (const unsigned char byte : bytes) {
    bits = bits << 8 | byte;
    for (pending += 8; pending >= 6; pending -= 6) text += kBase64Digits[bits >> (pending - 6) & 63];
  }
  // The two or four bits left over are filled up with zeros. For "f", 011001 gives Z, the
  // remaining 10 becomes 100000 and gives g, and the padding makes it "Zg==".
  if (pending > 0) text += kBase64Digits[bits << (6 - pending) & 63];
  while (text.size() % 4 != 0) text += '=';
  return text;
}

std::optional<std::string> TryFromBase64(std::string_view text) {
  std::string bytes;
  bytes.reserve(text.size() / 4 * 3);
  std::uint32_t bits = 0;
  int pending = 0;
  std::size_t length = 0;
  std::size_t padding = 0;
  for (const unsigned char digit : text) {
    if (digit == ' ' || digit == '\t' || digit == '\r' || digit == '\n') continue;
    ++length;
    // Padding counts toward the length, and a digit after it is refused.
    if (digit == '=') {
      ++padding;
      continue;
    }
    if (kBase64Values[digit] < 0 || padding > 0) return std::nullopt;
    bits = bits << 6 | kBase64Values[digit];
    for (pending += 6; pending >= 8; pending -= 8) bytes += static_cast<char>(bits >> (pending - 8));
  }
  // "Z===" has a length of four but three padding signs, so it needs the second test.
  if (length % 4 != 0 || padding > 2) return std::nullopt;
  return bytes;
}

std::string FromBase64(std::string_view text) {
  auto bytes = TryFromBase64(text);
  if (!bytes) throw Error(ErrorKind::Format, "The text is not valid Base64.");
  return std::move(*bytes);
}

std::string ToLowerHex(std::string_view bytes) {
  return ToHex(bytes, "0123456789abcdef");
}

std::string ToUpperHex(std::string_view bytes) {
  return ToHex(bytes, "0123456789ABCDEF");
}

std::optional<std::string> TryFromHex(std::string_view text) {
  if (text.size() % 2 != 0) return std::nullopt;
  std::string bytes;
  for (auto pair = text.begin(); pair != text.end(); pair += 2) {
    unsigned char byte = 0;
    // The end pointer shows whether both characters were digits: for "1g" it stops after the
    // first.
    if (std::from_chars(pair, pair + 2, byte, 16).ptr != pair + 2) return std::nullopt;
    bytes += static_cast<char>(byte);
  }
  return bytes;
}

}  // namespace quillmoor
