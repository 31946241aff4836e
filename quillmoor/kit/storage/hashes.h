#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// Hashes that stored ids were made with, so their results must never change. Any thread may call these.

namespace quillmoor::kit {

// MD5 applied `hashTime` times; with 0 or less the input itself is encoded. A text counts as its UTF-8 bytes.
class MD5 {
 public:
  // Lower-case hexadecimal, padded on the left to at least 32 digits.
  static std::string GetHashFromBytes(std::string_view bytes, int hashTime);
  static constexpr auto GetHashFromString = GetHashFromBytes;

  // Empty when there is no such file.
  static std::string GetHashFromFile(const std::string& path, int hashTime);

  // Base64 without its last `padLeft` characters. Throws an OutOfRange error when it has fewer.
  static std::string GetBase64HashFromBytes(std::string_view bytes, int hashTime, int padLeft);
  static constexpr auto GetBase64HashFromString = GetBase64HashFromBytes;
};

// Table-driven like a CRC, but not the standard one.
class StringHash {
 public:
  // Over the text's UTF-16 units.
  static std::uint32_t Hash(std::string_view text);
  static std::uint32_t Hash(std::span<const std::uint8_t> bytes);
};

}  // namespace quillmoor::kit
