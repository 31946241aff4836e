#include "quillmoor/kit/device/area_detect_util.h"

#include <algorithm>

#include "quillmoor/kit/device/native_util.h"
#include "quillmoor/platform/base/log.h"
#include "quillmoor/platform/base/text.h"

namespace quillmoor::kit {
namespace {

constexpr std::string_view kChineseRegions[] = {"CN", "HK", "MO", "TW"};

std::string LoggedAndroidCountry(std::string_view check) {
  auto country = NativeUtil::GetCountryCode();
  LogInfo("{}:{}", check, country);
  return country;
}

std::string LoggedIosCountry(std::string_view check) {
  auto country = NativeUtil::GetCountryCode();
  LogInfo("{} countryCode:{}, localIdentifier:{}", check, country, NativeUtil::GetLocaleIdentifier());
  return country;
}

}  // namespace

bool AreaDetectUtil::IsChina(CountryDetectionStrategy strategy) {
  switch (strategy) {
    case CountryDetectionStrategy::SystemLanguage:
      return IsChinaBySystemLanguage();
    case CountryDetectionStrategy::CultureInfo:
      return IsChinaByCultureInfo();
    case CountryDetectionStrategy::Native:
      return IsChinaByNative();
  }
  return false;
}

bool AreaDetectUtil::IsChinaBySystemLanguage() {
  return IsChinaMainLandBySystemLanguage() || Detect(SystemLanguage::ChineseTraditional);
}

bool AreaDetectUtil::IsChinaByCultureInfo() {
  return Device::Facts().CultureName.starts_with("zh-");
}

bool AreaDetectUtil::IsChinaByNativeAndroid() {
  return std::ranges::count(kChineseRegions, LoggedAndroidCountry("IsChinaByNativeAndroid")) > 0;
}

bool AreaDetectUtil::IsChinaByNativeIOS() {
  const auto country = LoggedIosCountry("IsChinaByNativeIOS");
  return std::ranges::any_of(kChineseRegions, [&](std::string_view region) {
    return EqualsIgnoreCase(country, region) ||
           EqualsIgnoreCase(NativeUtil::GetLocaleIdentifier(), fmt::format("zh_{}", region));
  });
}

bool AreaDetectUtil::IsChinaMainLand(CountryDetectionStrategy strategy) {
  switch (strategy) {
    case CountryDetectionStrategy::SystemLanguage:
      return IsChinaMainLandBySystemLanguage();
    case CountryDetectionStrategy::CultureInfo:
      return IsChinaMainLandByCultureInfo();
    case CountryDetectionStrategy::Native:
      return IsChinaMainLandByNative();
  }
  return false;
}

bool AreaDetectUtil::IsChinaMainLandBySystemLanguage() {
  return Detect(SystemLanguage::Chinese) || Detect(SystemLanguage::ChineseSimplified);
}

bool AreaDetectUtil::IsChinaMainLandByCultureInfo() {
  return Detect("zh-CN");
}

bool AreaDetectUtil::IsChinaMainLandByNativeAndroid() {
  return LoggedAndroidCountry("IsChinaMainLandByNativeAndroid") == "CN";
}

bool AreaDetectUtil::IsChinaMainLandByNativeIOS() {
  return EqualsIgnoreCase(LoggedIosCountry("IsChinaMainLandByNativeIOS"), "cn");
}

bool AreaDetectUtil::Detect(SystemLanguage language) {
  return Device::Facts().Language == language;
}

bool AreaDetectUtil::Detect(std::string_view cultureInfoName) {
  return Device::Facts().CultureName == cultureInfoName;
}

bool AreaDetectUtil::Detect(std::string_view nativeCountryCode, bool needLocalIdenfier,
                            std::string_view localIdenfier) {
  const auto country = NativeUtil::GetCountryCode();
  if (!needLocalIdenfier) return country == nativeCountryCode;
  return EqualsIgnoreCase(country, nativeCountryCode) ||
         EqualsIgnoreCase(NativeUtil::GetLocaleIdentifier(), localIdenfier);
}

}  // namespace quillmoor::kit
