#pragma once

#include <string_view>

#include "quillmoor/platform/engine/device.h"

namespace quillmoor::kit {

// Guesses the player's region from the device's settings. "China" takes in Hong Kong, Macao and Taiwan. Main thread
// only.
class AreaDetectUtil {
 public:
  enum class CountryDetectionStrategy { SystemLanguage = 0, CultureInfo = 1, Native = 2 };

  static bool IsChina(CountryDetectionStrategy strategy);
  static bool IsChinaBySystemLanguage();
  static bool IsChinaByCultureInfo();
  static bool IsChinaByNative() { return IsChinaByNativeAndroid(); }
  static bool IsChinaByNativeAndroid();
  static bool IsChinaByNativeIOS();

  static bool IsChinaMainLand(CountryDetectionStrategy strategy);
  static bool IsChinaMainLandBySystemLanguage();
  static bool IsChinaMainLandByCultureInfo();
  static bool IsChinaMainLandByNative() { return IsChinaMainLandByNativeAndroid(); }
  static bool IsChinaMainLandByNativeAndroid();
  static bool IsChinaMainLandByNativeIOS();

  static bool Detect(SystemLanguage language);
  static bool Detect(std::string_view cultureInfoName);

  // Compares the country exactly; with `needLocalIdenfier` it ignores case, and the locale identifier may match
  // instead.
  // Callers use this spelling: keep it.
  static bool Detect(std::string_view nativeCountryCode, bool needLocalIdenfier, std::string_view localIdenfier);
};

}  // namespace quillmoor::kit
