/*
 * Holds the built-in rule tables and reads the distro's real-name and anti-addiction sections. The
 * tables are filled once, in the constructor, while each question about the configuration fetches
 * it anew through GameConfig. A missing section falls back to its defaults, but a configuration
 * that cannot be read throws, so the two cases stay distinct.
 */
#include "quillmoor/realname/common/real_name_config_manager.h"

#include <algorithm>

#include "quillmoor/kit/config/sdk_config_manager.h"
#include "quillmoor/platform/base/app_static.h"
#include "quillmoor/platform/base/error.h"
#include "quillmoor/platform/base/text.h"
#include "quillmoor/realname/time/real_name_utils.h"

namespace quillmoor::realname {
namespace {

using kit::UniversalSdkType;

// yyyyMMdd, a year to a line.
constexpr int kLegalHolidays[] = {
    20240101, 20240210, 20240211, 20240212, 20240404, 20240501, 20240610, 20240917, 20241001, 20241002, 20241003,
    20250101, 20250129, 20250130, 20250131, 20250404, 20250501, 20250531, 20251001, 20251002, 20251003, 20251006,
    20260101, 20260217, 20260218, 20260219, 20260405, 20260501, 20260619, 20260925, 20261001, 20261002, 20261003,
    20270101, 20270206, 20270207, 20270208, 20270405, 20270501, 20270609, 20270915, 20271001, 20271002, 20271003,
    20280101, 20280126, 20280127, 20280128, 20280404, 20280501, 20280528, 20281001, 20281002, 20281003,  //
    20290101, 20290213, 20290214, 20290215, 20290404, 20290501, 20290616, 20290922, 20291001, 20291002, 20291003,
    20300101, 20300203, 20300204, 20300205, 20300405, 20300501, 20300605, 20300912, 20301001, 20301002, 20301003,
};

AppStatic<RealNameConfigManager> instance;

// An unreadable configuration must not pass for one that switches the rules off.
std::shared_ptr<const kit::GameConfig> GameConfig() {
  auto config = kit::SdkConfigManager::gameConfig();
  if (!config) throw Error(ErrorKind::InvalidOperation, "The distribution configuration cannot be read.");
  return config;
}

}  // namespace

RealNameConfigManager& RealNameConfigManager::Instance() {
  return *instance;
}

// Payment rows hold the ages, then the monthly and the single limit. The end age is exclusive: a
// player of 16 falls in the last row, with 400 a month and 100 at once, and one of 18 in none.
RealNameConfigManager::RealNameConfigManager()
    : PaymentLimitChina2024{{0, 8, 0, 0}, {8, 16, 200, 50}, {16, 18, 400, 100}},
      GenderNumberWithYears{
          {0, 1, 1900, 1999}, {2, 3, 2000, 2099}, {4, 5, 2100, 2199}, {6, 7, 2200, 2299}, {8, 9, 2300, 2399}},
      CmndAuthPlacePrefix2Id{
          {"0", {"01", "02", "03", "04", "05", "06", "07", "08", "090", "091", "092", "095", "08"}},
          {"1", {"10", "11", "12", "13", "14", "15", "16", "17", "18", "19"}},
          {"2", {"20", "21", "22", "230", "231", "23", "24", "245", "25", "26", "27", "280", "281", "285", "29"}},
          {"3", {"30", "31", "32", "33", "34", "35", "36", "37", "38"}}} {
  for (const int day : kLegalHolidays) {
    // Splits the number by its digits: 20240210 gives 2024, then 202402 % 100 = 2, then 10. Each
    // holiday is midnight at China's offset, and the calendar's days are compared with it as whole
    // instants.
    Holidays.emplace_back(DateTime(day / 10000, day / 100 % 100, day % 100), kChinaOffset);
  }
}

std::optional<kit::AntiAddictionRelationConfig> RealNameConfigManager::GetAntiAddictionPolicyPermissive(
    UniversalSdkType loginType) const {
  // RowFor returns a copy, as the configuration searched here is a temporary that ends with this
  // statement.
  return RowFor(AntiAddiction().RelationConfig, loginType);
}

unsigned RealNameConfigManager::GetAgeOfCadpa() const {
  // Clamped before the cast, because a negative limit would otherwise wrap to a huge age; -1 gives
  // 0.
  return static_cast<unsigned>(std::max(0, AntiAddiction().CadpaAgeLimit));
}

kit::RealNameChannelConfig RealNameConfigManager::RealName() {
  // Returned by value, so the answer outlives the shared configuration that it came from.
  return GameConfig()->Distro.RealNameChannelConfig.value_or(kit::RealNameChannelConfig{});
}

std::string RealNameConfigManager::DistroName() {
  return GameConfig()->Distro.Name.value_or("");
}

kit::AntiAddictionChannelConfig RealNameConfigManager::AntiAddiction() {
  return GameConfig()->Distro.AntiAddictionChannelConfig.value_or(kit::AntiAddictionChannelConfig{});
}

}  // namespace quillmoor::realname
