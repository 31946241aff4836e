#pragma once

#include "quillmoor/realname/common/status.h"

// What Vietnam's rules and form say is in Vietnamese, whatever the game's language. Any thread may look it up.

namespace quillmoor::realname {

inline std::string InVietnamese(const Phrase& phrase) {
  return accounts::Localization::Instance().GetNetLocalization(phrase.Key, "Vietnamese", phrase.BuiltIn);
}

inline StatusError InVietnamese(const KnownError& error) {
  return {error.StatusCode, std::string(error.RawMessage), InVietnamese(error.Text)};
}

}  // namespace quillmoor::realname
