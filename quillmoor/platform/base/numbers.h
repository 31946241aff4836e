#pragma once

#include <charconv>
#include <concepts>
#include <cstdint>
#include <optional>
#include <string_view>

// Strict parsing, the same in every language: white space around the value and one sign are allowed, nothing else is.
// Any thread may call these.

namespace quillmoor {
namespace detail {

// Without the white space and the plus sign, which std::from_chars does not take.
std::string_view BareNumber(std::string_view text);
[[noreturn]] void ThrowBadInteger(std::string_view text);

}  // namespace detail

// Absent unless the text is a decimal integer that fits a T.
template <std::integral T>
std::optional<T> TryParseInteger(std::string_view text) {
  const auto number = detail::BareNumber(text);
  T value{};
  const auto [end, error] = std::from_chars(number.begin(), number.end(), value);
  if (error != std::errc() || end != number.end()) return std::nullopt;
  return value;
}

// Throws a Format error, or an Overflow error for an integer that does not fit.
template <std::integral T>
T ParseInteger(std::string_view text) {
  if (const auto value = TryParseInteger<T>(text)) return *value;
  detail::ThrowBadInteger(text);
}

// A finite decimal number, with or without an exponent.
std::optional<double> TryParseDouble(std::string_view text);

// "true" or "false" in any letter case.
std::optional<bool> TryParseBool(std::string_view text);

}  // namespace quillmoor
