/*
 * Holds a table of texts and a set of limits, each with a `JsonFields` overload that binds it to
 * JSON keys.
 */
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "quillmoor/platform/json/fields.h"

// The chat service's texts and settings. Plain values.

namespace quillmoor::im {

using TextTable = std::map<std::string, std::string>;

struct MetaLocalizations {
  // An absent table stays distinct from an empty one. The map holds one text for each key, sorted
  // by key.
  std::optional<TextTable> Localizations;
};
constexpr auto JsonFields(Tag<MetaLocalizations>) {
  return Fields(Field("localizations", &MetaLocalizations::Localizations));
}

// For the game to show: only the service enforces them.
struct IMClientSettings {
  // The numbers start at zero, so a record that was never filled in looks the same as one in which
  // the service sent zeros.
  std::int32_t MaxFriendOrBlacklistCount = 0;
  std::int32_t MaxFriendCount = 0;
  std::int32_t MaxBlacklistCount = 0;
  bool SeparateFriendsAndBlacklistLimit = false;
  std::int32_t ProfileUpdateIntervalSeconds = 0;
};
constexpr auto JsonFields(Tag<IMClientSettings>) {
  return Fields(
      Field("maxFriendOrBlacklistCount", &IMClientSettings::MaxFriendOrBlacklistCount).NotNull(),
      Field("maxFriendCount", &IMClientSettings::MaxFriendCount).NotNull(),
      Field("maxBlacklistCount", &IMClientSettings::MaxBlacklistCount).NotNull(),
      Field("separateFriendsAndBlacklistLimit", &IMClientSettings::SeparateFriendsAndBlacklistLimit).NotNull(),
      Field("profileUpdateIntervalSeconds", &IMClientSettings::ProfileUpdateIntervalSeconds).NotNull());
}

}  // namespace quillmoor::im
