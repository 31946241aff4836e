#pragma once

#include <initializer_list>

#include "quillmoor/platform/json/settings.h"

// The ways in which a service's JSON may differ from the usual.

namespace quillmoor::services {

using JsonConverter = void (*)(json::Settings& settings);

// Writes 64-bit integers as strings, for peers that would round them.
constexpr void LongToStringConverter(json::Settings& settings) {
  settings.Int64AsText = true;
}
inline constexpr JsonConverter ValueToStringConverter = LongToStringConverter;

// Refuses a map whose integer or enumeration keys are malformed or repeated, and names the key.
constexpr void NumericDictionaryConverter(json::Settings& settings) {
  settings.StrictNumericKeys = true;
}

constexpr json::Settings SettingsWith(std::initializer_list<JsonConverter> converters) {
  json::Settings settings;
  for (const auto converter : converters) converter(settings);
  return settings;
}

}  // namespace quillmoor::services
