/*
 * Parses text as numbers and booleans: it trims white space, then accepts a value only if the rest
 * of the text is used up.
 */
#include "quillmoor/platform/base/numbers.h"

#include <cmath>

#include "quillmoor/platform/base/error.h"
#include "quillmoor/platform/base/text.h"

namespace quillmoor {

std::string_view detail::BareNumber(std::string_view text) {
  text = Trim(text);
  // "+-1" keeps its plus, so that std::from_chars refuses it instead of reading -1.
  return text.starts_with('+') && !text.starts_with("+-") ? text.substr(1) : text;
}

void detail::ThrowBadInteger(std::string_view text) {
  auto digits = BareNumber(text);
  if (digits.starts_with('-')) digits.remove_prefix(1);
  // This runs after a failed parse, so plain digits can only have missed the range: "65536" for 16
  // bits, or "-1" for an unsigned type. A lone sign leaves no digits and is a Format error.
  if (!digits.empty() && digits.find_first_not_of("0123456789") == std::string_view::npos) {
    throw Error(ErrorKind::Overflow, "The number is too large or too small.");
  }
  throw Error(ErrorKind::Format, "The text is not an integer.");
}

std::optional<double> TryParseDouble(std::string_view text) {
  const auto number = detail::BareNumber(text);
  double value = 0;
  const auto [end, error] = std::from_chars(number.begin(), number.end(), value);
  // std::from_chars reads "inf" and "nan" without an error, so finiteness needs a test of its own.
  if (error != std::errc() || end != number.end() || !std::isfinite(value)) return std::nullopt;
  return value;
}

std::optional<bool> TryParseBool(std::string_view text) {
  text = Trim(text);
  if (EqualsIgnoreCase(text, "true")) return true;
  if (EqualsIgnoreCase(text, "false")) return false;
  return std::nullopt;
}

}  // namespace quillmoor
