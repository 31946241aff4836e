#pragma once

#include <optional>
#include <string_view>

namespace quillmoor {

// Channels run from 0 to 1. The alpha is not multiplied into the others.
struct Color {
  float R = 0;
  float G = 0;
  float B = 0;
  float A = 1;

  // Reads "#rrggbb" and "#rrggbbaa".
  static std::optional<Color> FromHex(std::string_view text);

  Color operator*(const Color& other) const { return {R * other.R, G * other.G, B * other.B, A * other.A}; }
  bool operator==(const Color&) const = default;
};

inline constexpr Color kWhite{1, 1, 1, 1};
inline constexpr Color kBlack{0, 0, 0, 1};
inline constexpr Color kTransparent{0, 0, 0, 0};

}  // namespace quillmoor
