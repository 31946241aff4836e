#pragma once

#include <cstddef>
#include <ranges>
#include <string>
#include <vector>

#include <fmt/core.h>

#include "quillmoor/platform/base/encoding.h"
#include "quillmoor/platform/base/text.h"
#include "quillmoor/platform/json/fields.h"

namespace quillmoor::services {

// A path or query parameter as the services expect it, not yet escaped. What is absent is empty, bytes are Base64, any
// other list is joined with commas, and an enumeration goes by name only if it does so in JSON. Any thread may call it.
template <class T>
std::string ConvertToString(const T& value) {
  if constexpr (std::is_convertible_v<const T&, std::string_view>) {
    return std::string(value);
  } else if constexpr (std::is_same_v<T, std::vector<std::byte>>) {
    return ToBase64({reinterpret_cast<const char*>(value.data()), value.size()});
  } else if constexpr (std::ranges::range<T>) {
    std::vector<std::string> items;
    for (const auto& item : value) items.push_back(ConvertToString(item));
    return Join(items, ",");
  } else if constexpr (requires { *value; }) {
    return value ? ConvertToString(*value) : "";
  } else if constexpr (DescribedEnum<T> && requires { JsonByName(Tag<T>{}); }) {
    return EnumName(value);
  } else if constexpr (std::is_enum_v<T>) {
    return std::to_string(static_cast<std::int64_t>(value));
  } else if constexpr (requires { value.ToString(); }) {
    return value.ToString();
  } else {
    return fmt::format("{}", value);
  }
}

}  // namespace quillmoor::services
