/*
 * Holds the settings that govern identity checks and play limits, along with the JSON keys they
 * are stored under. Each of the two sections has general switches, a choice of window buttons and
 * a list of relations, where a relation ties a login SDK type to the policies used for it. Both
 * sections are off by default, although several of their inner switches start out on. The records
 * only carry values; they enforce no rule between their fields.
 */
#pragma once

#include <vector>

#include "quillmoor/kit/config/login_types.h"

// A distro's real-name and anti-addiction sections. Plain data.

namespace quillmoor::kit {

// Shares two member names with RealNameCheckPolicy, but not their numbers: ThirdPartyChannel is 0
// here and 4 there, QuillmoorServerVietnam 2 here and 3 there. A cast from one to the other would
// silently pick the wrong policy.
enum class RealNameSourcePolicy { ThirdPartyChannel, QuillmoorServer, QuillmoorServerVietnam };
BOOST_DESCRIBE_ENUM(RealNameSourcePolicy, ThirdPartyChannel, QuillmoorServer, QuillmoorServerVietnam)
constexpr void JsonByName(Tag<RealNameSourcePolicy>) {}

enum class RealNameCheckPolicy {
  LocalClient,
  LocalClientVietnam,
  QuillmoorServerChina,
  QuillmoorServerVietnam,
  ThirdPartyChannel
};
BOOST_DESCRIBE_ENUM(RealNameCheckPolicy, LocalClient, LocalClientVietnam, QuillmoorServerChina, QuillmoorServerVietnam,
                    ThirdPartyChannel)
constexpr void JsonByName(Tag<RealNameCheckPolicy>) {}

enum class AntiAddictionCheckPolicy { ThirdPartyChannel, QuillmoorChinaMainland, QuillmoorVietnam };
BOOST_DESCRIBE_ENUM(AntiAddictionCheckPolicy, ThirdPartyChannel, QuillmoorChinaMainland, QuillmoorVietnam)
constexpr void JsonByName(Tag<AntiAddictionCheckPolicy>) {}

// Which ways out a window offers.
struct ComplianceUIOption {
  // Both ways out are offered unless a configuration says otherwise.
  bool IsShowExitButton = true;
  bool IsShowLogoutButton = true;
};
constexpr auto JsonFields(Tag<ComplianceUIOption>) {
  return Fields(Field("isShowExitButton", &ComplianceUIOption::IsShowExitButton),
                Field("isShowLogoutButton", &ComplianceUIOption::IsShowLogoutButton));
}
using RealNameUIOption = ComplianceUIOption;
using AntiAddictionUIOption = ComplianceUIOption;

// Source and check are chosen separately, so one login type can pair, say, ThirdPartyChannel as
// its source with LocalClient as its check, which is also the default pair.
struct RealNameRelationConfig {
  UniversalSdkType loginSdkType = UniversalSdkType::Unknown;
  RealNameSourcePolicy realNameSourcePolicy = RealNameSourcePolicy::ThirdPartyChannel;
  RealNameCheckPolicy realNameCheckPolicy = RealNameCheckPolicy::LocalClient;
};
constexpr auto JsonFields(Tag<RealNameRelationConfig>) {
  using T = RealNameRelationConfig;
  // The check policy is stored as "realNameVerifyPolicy", which differs from the member's name.
  // The member may be renamed freely; the key may not.
  return Fields(Field("loginSdkType", &T::loginSdkType), Field("realNameSourcePolicy", &T::realNameSourcePolicy),
                Field("realNameVerifyPolicy", &T::realNameCheckPolicy));
}

struct RealNameChannelConfig {
  // The switch for the whole section. Other fields can be true while it is false, so test it
  // first.
  bool IsEnabled = false;
  // In the Vietnamese flow only.
  bool IsAllowSkip = false;
  // Whether a player whose verification is pending may enter the game.
  bool IsAllowPending = true;
  bool OpenVnOpt = false;
  bool IsAllowChangeRealName = false;
  bool IsEnableNetConfig = false;
  // In days.
  int CacheTtl = 0;
  RealNameUIOption UiOption;
  // Empty by default, and nothing here keeps a login type from appearing twice or being absent, so
  // a lookup has to handle both.
  std::vector<RealNameRelationConfig> RelationConfig;
};
constexpr auto JsonFields(Tag<RealNameChannelConfig>) {
  using T = RealNameChannelConfig;
  // The keys are the member names with a small first letter: IsAllowSkip is stored as
  // "isAllowSkip".
  return Fields(Field("isEnabled", &T::IsEnabled), Field("isAllowSkip", &T::IsAllowSkip),
                Field("isAllowPending", &T::IsAllowPending), Field("openVnOpt", &T::OpenVnOpt),
                Field("isAllowChangeRealName", &T::IsAllowChangeRealName),
                Field("isEnableNetConfig", &T::IsEnableNetConfig), Field("cacheTtl", &T::CacheTtl),
                Field("uiOption", &T::UiOption), Field("relationConfig", &T::RelationConfig));
}

// Has one policy where the real-name relation has two.
struct AntiAddictionRelationConfig {
  UniversalSdkType loginSdkType = UniversalSdkType::Unknown;
  AntiAddictionCheckPolicy antiAddictionCheckPolicy = AntiAddictionCheckPolicy::ThirdPartyChannel;
};
constexpr auto JsonFields(Tag<AntiAddictionRelationConfig>) {
  // The key "antiAddictionPolicy" leaves out the "Check" that the member's name has.
  return Fields(Field("loginSdkType", &AntiAddictionRelationConfig::loginSdkType),
                Field("antiAddictionPolicy", &AntiAddictionRelationConfig::antiAddictionCheckPolicy));
}

struct AntiAddictionChannelConfig {
  bool IsEnabled = false;
  // Whether players younger than the age rating are kept out.
  bool IsEnableCADPA = false;
  // Read together with the switch above. At the default of 12, a player of 11 is below the limit
  // and one of 12 is not.
  int CadpaAgeLimit = 12;
  // Whether the holiday calendar counts adjusted working days.
  bool UseTiaoxiu = true;
  AntiAddictionUIOption UiOption;
  bool IsStrict = true;
  std::vector<AntiAddictionRelationConfig> RelationConfig;
};
constexpr auto JsonFields(Tag<AntiAddictionChannelConfig>) {
  using T = AntiAddictionChannelConfig;
  return Fields(Field("isEnabled", &T::IsEnabled), Field("isEnableCADPA", &T::IsEnableCADPA),
                Field("cadpaAgeLimit", &T::CadpaAgeLimit), Field("useTiaoxiu", &T::UseTiaoxiu),
                Field("uiOption", &T::UiOption), Field("isStrict", &T::IsStrict),
                Field("relationConfig", &T::RelationConfig));
}

}  // namespace quillmoor::kit
