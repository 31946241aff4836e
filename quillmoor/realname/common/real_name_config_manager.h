#pragma once

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "quillmoor/kit/config/compliance_config.h"
#include "quillmoor/platform/base/date_time.h"

namespace quillmoor::realname {

class AntiAddictionPolicy;
class RealNameInfoSourcePolicy;
class RealNameVerificationPolicy;

// What a minor of at least `AgeStart` and less than `AgeEnd` years may pay, in yuan.
struct PaymentLimit_China_2024 {
  unsigned AgeStart = 0;
  unsigned AgeEnd = 0;
  float MonthlyLimit = 0;
  float OnceLimit = 0;
};

// The digit of a Vietnamese citizen number that tells gender and century.
struct GenderNumberWithYear {
  int MaleNumber = 0;
  int FemaleNumber = 0;
  int FromYear = 0;
  int ToYear = 0;
};

// This layer's view of the distro's configuration, read afresh at every question, and the tables that are built in. A
// section that is absent stands for its defaults. Any thread may ask; the lists belong to the main thread.
class RealNameConfigManager {
 public:
  static RealNameConfigManager& Instance();
  RealNameConfigManager();

  // Each makes a new policy from the first row for the login type, and throws when there is no such row. These three
  // are in policies/policy_choice.cpp, beside the policies that they make.
  std::shared_ptr<RealNameInfoSourcePolicy> GetRealNameInfoSourcePolicy(kit::UniversalSdkType loginType) const;
  std::shared_ptr<RealNameVerificationPolicy> GetRealNameVerifyPolicy(kit::UniversalSdkType loginType) const;
  std::shared_ptr<AntiAddictionPolicy> GetAntiAddictionPolicy(kit::UniversalSdkType loginType) const;

  // For messages. Throws when the configuration cannot be read.
  static std::string DistroName();

  std::optional<kit::AntiAddictionRelationConfig> GetAntiAddictionPolicyPermissive(
      kit::UniversalSdkType loginType) const;

  bool IsRealNameEnabled() const { return RealName().IsEnabled; }
  bool IsRealNameSkipAllowed() const { return RealName().IsAllowSkip; }
  bool IsAllowPending() const { return RealName().IsAllowPending; }
  // Whether a phone number is asked for before the identity.
  // Callers use this spelling: keep it.
  bool IsOpneVnOpt() const { return RealName().OpenVnOpt; }
  int GetRealNameCacheDays() const { return RealName().CacheTtl; }
  bool IsShowLogoutButtonVerifyRealName() const { return RealName().UiOption.IsShowLogoutButton; }
  bool IsShowExitGameButtonVerifyRealName() const { return RealName().UiOption.IsShowExitButton; }

  bool IsAntiAddictionEnabled() const { return AntiAddiction().IsEnabled; }
  bool IsStrictAntiAddictionEnabled() const { return AntiAddiction().IsStrict; }
  bool UseTiaoXiu() const { return AntiAddiction().UseTiaoxiu; }
  bool IsCadpaLimit() const { return AntiAddiction().IsEnableCADPA; }
  unsigned GetAgeOfCadpa() const;
  bool IsShowLogoutButtonAntiAddiction() const { return AntiAddiction().UiOption.IsShowLogoutButton; }
  bool IsShowExitGameButtonAntiAddiction() const { return AntiAddiction().UiOption.IsShowExitButton; }

  // Days in China. The holiday calendar adds the weekdays that are days off and the weekend days that are worked.
  std::vector<Instant> Holidays;
  std::vector<Instant> TiaoXiuDays;
  std::vector<Instant> WorkDays;

  // The first row ends at the youngest age that may pay.
  std::vector<PaymentLimit_China_2024> PaymentLimitChina2024;

  std::vector<GenderNumberWithYear> GenderNumberWithYears;
  // The prefixes of Vietnamese identity numbers, by issuing place.
  std::map<std::string, std::vector<std::string>> CmndAuthPlacePrefix2Id;

 private:
  template <class Row>
  static std::optional<Row> RowFor(const std::vector<Row>& rows, kit::UniversalSdkType loginType) {
    const auto row = std::ranges::find(rows, loginType, &Row::loginSdkType);
    return row != rows.end() ? std::optional(*row) : std::nullopt;
  }

  static kit::RealNameChannelConfig RealName();
  static kit::AntiAddictionChannelConfig AntiAddiction();
};

}  // namespace quillmoor::realname
