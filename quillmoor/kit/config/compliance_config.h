#pragma once

#include <vector>

#include "quillmoor/kit/config/login_types.h"

// A distro's real-name and anti-addiction sections. Plain data.

namespace quillmoor::kit {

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
  bool IsShowExitButton = true;
  bool IsShowLogoutButton = true;
};
using RealNameUIOption = ComplianceUIOption;
using AntiAddictionUIOption = ComplianceUIOption;

struct RealNameRelationConfig {
  UniversalSdkType loginSdkType = UniversalSdkType::Unknown;
  RealNameSourcePolicy realNameSourcePolicy = RealNameSourcePolicy::ThirdPartyChannel;
  RealNameCheckPolicy realNameCheckPolicy = RealNameCheckPolicy::LocalClient;
};

struct RealNameChannelConfig {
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
  std::vector<RealNameRelationConfig> RelationConfig;
};

struct AntiAddictionRelationConfig {
  UniversalSdkType loginSdkType = UniversalSdkType::Unknown;
  AntiAddictionCheckPolicy antiAddictionCheckPolicy = AntiAddictionCheckPolicy::ThirdPartyChannel;
};

struct AntiAddictionChannelConfig {
  bool IsEnabled = false;
  // Whether players younger than the age rating are kept out.
  bool IsEnableCADPA = false;
  int CadpaAgeLimit = 12;
  // Whether the holiday calendar counts adjusted working days.
  bool UseTiaoxiu = true;
  AntiAddictionUIOption UiOption;
  bool IsStrict = true;
  std::vector<AntiAddictionRelationConfig> RelationConfig;
};

}  // namespace quillmoor::kit
