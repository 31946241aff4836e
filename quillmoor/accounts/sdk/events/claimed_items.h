#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The items that claimed mail has granted, on their way from the mail feature to the game. Plain values.

namespace quillmoor::accounts {

struct PlatformGameItemProperty {
  bool operator==(const PlatformGameItemProperty&) const = default;

  std::optional<std::string> Id;
  std::optional<std::string> Value;
};

struct PlatformGameItem {
  bool operator==(const PlatformGameItem&) const = default;

  std::optional<std::string> Id;
  std::int64_t Count = 0;
  std::optional<std::vector<PlatformGameItemProperty>> Properties;
  std::optional<std::string> Extra;
  std::optional<std::string> MinVersion;
};

struct ClaimedPlatformGameItems {
  bool operator==(const ClaimedPlatformGameItems&) const = default;

  std::optional<std::string> Id;
  std::optional<std::vector<PlatformGameItem>> PlatformGameItems;
};

}  // namespace quillmoor::accounts
