#pragma once

#include <string>

namespace quillmoor::services {

// The outcome of the consent step.
struct PrivacyResult {
  // Whether the player may go on: consent was given, now or earlier, or is not required.
  bool isOK = false;
  // How the decision was reached, or the error that ended the step.
  std::string extra;

  bool operator==(const PrivacyResult&) const = default;
};

}  // namespace quillmoor::services
