/*
 * Turns hexadecimal color text into float channels by way of one packed 32-bit number.
 */
#include "quillmoor/platform/base/color.h"

#include <charconv>
#include <cstdint>

namespace quillmoor {

std::optional<Color> Color::FromHex(std::string_view text) {
  if (!text.starts_with('#') || (text.size() != 7 && text.size() != 9)) return std::nullopt;
  std::uint32_t rgba = 0;
  const auto [end, error] = std::from_chars(text.begin() + 1, text.end(), rgba, 16);
  if (error != std::errc() || end != text.end()) return std::nullopt;
  // Six digits carry no alpha, so an opaque one is added: 102030 becomes 102030FF.
  if (text.size() == 7) rgba = rgba << 8 | 0xFF;
  const auto channel = [rgba](int shift) { return static_cast<float>(rgba >> shift & 0xFF) / 255; };
  return Color{channel(24), channel(16), channel(8), channel(0)};
}

}  // namespace quillmoor
