#pragma once

#include <string>

namespace quillmoor::services {

// The texts of the consent step's own dialogs, which show before the game's translations are loaded. Any thread may
// call it.
class LocalizeManager {
 public:
  // The values from kParseFailed on are also the failure codes that the player is shown.
  enum TextId : int {
    kNetworkError = 1,
    kBack = 2,
    kWarning = 3,
    kExit = 4,
    kError = 5,
    kRetry = 6,
    kParseFailed = 7,
    kGameConfigFailed = 8,
    kTimedOut = 12,
    kApiFailed = 13,
    kApiUnknownError = 14,
    kCertificateRejected = 15,
  };

  static const LocalizeManager& Instance();

  // In the device's language, or else in English. Empty, after an error line, for an unknown id.
  std::string GetLocalTextById(int id) const;

  // The two parts of the device's culture: "zh" and "CN" of "zh-Hans-CN". The region is empty when it names none.
  std::string GetLanguage() const;
  std::string GetLocalArea() const;
};

}  // namespace quillmoor::services
