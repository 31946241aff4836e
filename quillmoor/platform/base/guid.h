#pragma once

#include <array>
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quillmoor {

// A 128-bit identifier, all zero by default. A plain value.
class Guid {
 public:
  static Guid Random();

  // Takes 32 hexadecimal digits in either letter case: bare, grouped 8-4-4-4-12, or grouped and in braces.
  static std::optional<Guid> TryParse(std::string_view text);

  // Throws a Format error.
  static Guid Parse(std::string_view text);

  // Lower case, grouped 8-4-4-4-12.
  std::string ToString() const;

  auto operator<=>(const Guid&) const = default;

 private:
  std::array<char, 16> _bytes{};
};

}  // namespace quillmoor
