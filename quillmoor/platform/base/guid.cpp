/*
 * Makes, reads and writes 128-bit identifiers. Parsing and printing share one table of hyphen
 * positions, counted in the finished 36-character text, and both handle the bytes in the order in
 * which they are stored.
 */
#include "quillmoor/platform/base/guid.h"

#include <algorithm>
#include <charconv>

#include "quillmoor/platform/base/encoding.h"
#include "quillmoor/platform/base/error.h"
#include "quillmoor/platform/base/random.h"
#include "quillmoor/platform/base/text.h"

namespace quillmoor {
namespace {

constexpr std::size_t kGroupedLength = 36;
constexpr std::array<std::size_t, 4> kHyphens = {8, 13, 18, 23};

}  // namespace

Guid Guid::Random() {
  Guid guid;
  std::ranges::copy(RandomBytes(guid._bytes.size()), guid._bytes.begin());
  // The version and variant bits that RFC 4122 gives to random identifiers.
  guid._bytes[6] = static_cast<char>((guid._bytes[6] & 0x0F) | 0x40);
  // Keeps the low six bits and sets the top two to 10, so 0xFF becomes 0xBF. In the text the
  // fourth group thus starts with 8, 9, a or b.
  guid._bytes[8] = static_cast<char>((guid._bytes[8] & 0x3F) | 0x80);
  return guid;
}

std::optional<Guid> Guid::TryParse(std::string_view text) {
  text = Trim(text);
  if (text.size() == kGroupedLength + 2 && text.starts_with('{') && text.ends_with('}')) {
    text = text.substr(1, kGroupedLength);
  }
  const bool grouped =
      text.size() == kGroupedLength && std::ranges::all_of(kHyphens, [&](std::size_t at) { return text[at] == '-'; });
  Guid guid;
  if (!grouped && text.size() != 2 * guid._bytes.size()) return std::nullopt;
  // Read in place: an identifier in every reply of some services makes a copy without the hyphens add up.
  std::size_t digit = 0;
  for (auto& byte : guid._bytes) {
    // After four bytes `digit` is 8, a hyphen, and moves to 9. Each group has an even number of
    // digits, so a pair never straddles a hyphen.
    if (grouped && std::ranges::find(kHyphens, digit) != kHyphens.end()) ++digit;
    const char* const pair = text.data() + digit;
    unsigned char value = 0;
    // Both characters must be used up: "4g" stops after one and is refused, as is a stray hyphen.
    if (std::from_chars(pair, pair + 2, value, 16).ptr != pair + 2) return std::nullopt;
    byte = static_cast<char>(value);
    digit += 2;
  }
  return guid;
}

Guid Guid::Parse(std::string_view text) {
  const auto guid = TryParse(text);
  if (!guid) throw Error(ErrorKind::Format, "The text is not a GUID.");
  return *guid;
}

std::string Guid::ToString() const {
  auto text = ToLowerHex({_bytes.data(), _bytes.size()});
  // Ascending order matters, as each position counts the hyphens inserted before it.
  for (const auto at : kHyphens) text.insert(at, 1, '-');
  return text;
}

}  // namespace quillmoor
