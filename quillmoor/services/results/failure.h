#pragma once

#include <exception>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "quillmoor/platform/base/enum_names.h"

namespace quillmoor::services {

using ErrorDetails = std::map<std::string, std::string, std::less<>>;

std::optional<std::string> DetailOf(const std::optional<ErrorDetails>& details, std::string_view key);

namespace detail {

inline constexpr std::string_view kUnknownError = "unknown error";

// An error of any type as logs show it.
template <class E>
std::string TextOfError(const E& error) {
  if constexpr (DescribedEnum<E>) {
    return EnumName(error);
  } else if constexpr (std::is_enum_v<E> || std::is_integral_v<E>) {
    return std::to_string(static_cast<std::int64_t>(error));
  } else if constexpr (std::is_convertible_v<const E&, std::string_view>) {
    return std::string(error);
  } else if constexpr (requires { error.ToString(); }) {
    return error.ToString();
  } else if constexpr (std::is_base_of_v<std::exception, E>) {
    return error.what();
  } else if constexpr (requires { *error; }) {
    return error ? TextOfError(*error) : std::string(kUnknownError);
  } else {
    return std::string(kUnknownError);
  }
}

std::string TextOfFailure(std::string_view error, const std::exception_ptr& exception);

}  // namespace detail

// The error side of most results. `Kind` is an enumeration, whose members should be listed (see enum_names.h), or a
// record, which should have a `ToString`. A plain value.
template <class Kind>
struct Failure {
  Kind Error{};
  // For the player, usually translated.
  std::string Description;
  std::optional<ErrorDetails> Details;
  std::exception_ptr Exception;

  std::string ToString() const { return detail::TextOfFailure(detail::TextOfError(Error), Exception); }
};

}  // namespace quillmoor::services
