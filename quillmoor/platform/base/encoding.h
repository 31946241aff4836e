#pragma once

#include <optional>
#include <string>
#include <string_view>

// Bytes as text and back. Any thread may call these.

namespace quillmoor {

// The standard alphabet, padded, on one line.
std::string ToBase64(std::string_view bytes);

// Skips blanks, tabs and line breaks, and insists on the padding.
std::optional<std::string> TryFromBase64(std::string_view text);

// Throws a Format error.
std::string FromBase64(std::string_view text);

std::string ToLowerHex(std::string_view bytes);
std::string ToUpperHex(std::string_view bytes);

// Takes either letter case.
std::optional<std::string> TryFromHex(std::string_view text);

}  // namespace quillmoor
