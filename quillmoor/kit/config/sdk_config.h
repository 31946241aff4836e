#pragma once

#include <map>
#include <set>

#include "quillmoor/kit/config/agent_config.h"

// A distro's channel build configuration. Plain data.

namespace quillmoor::kit {

struct EngineSdkInfo {
  std::string EnginePackageName() const;
  std::string EnginePackageNameWithVersion() const;
  bool operator==(const EngineSdkInfo&) const = default;

  EngineSdkType sdkType = EngineSdkType::None;
  std::optional<std::string> version;
};
constexpr auto JsonFields(Tag<EngineSdkInfo>) {
  return Fields(Field("sdkType", &EngineSdkInfo::sdkType), Field("version", &EngineSdkInfo::version),
                ComputedField<&EngineSdkInfo::EnginePackageName>("UnityPackageName"),
                ComputedField<&EngineSdkInfo::EnginePackageNameWithVersion>("UnityPackageNameWithVersion"));
}

// What the agents, the SDK wrappers and the services read.
struct SdkConfig {
  std::optional<std::string> AppParam(const std::string& key) const;
  bool EnablesSdk(EngineSdkType type) const;

  // The configured tags and those that the channel type brings.
  std::set<std::string> FinalTags() const;

  // Ignores letter case.
  bool HasTag(std::string_view tag) const;
  template <DescribedEnum E>
  bool HasTag(E tag) const {
    return HasTag(EnumName(tag));
  }

  // Trims the package name, and the keys and values of the app parameters.
  void Trim();

  ChannelType channelType = ChannelType::None;
  // Whether host names go to the public-DNS resolver.
  bool usePDns = false;
  std::optional<std::string> packageName;
  std::map<std::string, std::string> appParams;
  std::vector<std::string> tags;

  // The agents to create, in order. An entry may be null.
  std::vector<std::shared_ptr<AccountAgentConfig>> accountAgentConfigs;
  std::vector<std::shared_ptr<AdAgentConfig>> adAgentConfigs;
  std::vector<std::shared_ptr<SpecialAgentConfig>> specialAgentConfigs;

  std::vector<EngineSdkInfo> unitySdks;
};
constexpr auto JsonFields(Tag<SdkConfig>) {
  using T = SdkConfig;
  return Fields(Field("channelType", &T::channelType), Field("usePDns", &T::usePDns),
                Field("packageName", &T::packageName), Field("appParams", &T::appParams), Field("tags", &T::tags),
                Field("accountAgentConfigs", &T::accountAgentConfigs), Field("adAgentConfigs", &T::adAgentConfigs),
                Field("specialAgentConfigs", &T::specialAgentConfigs), Field("unitySdks", &T::unitySdks));
}

// Adds what only packaging reads.
struct SdkConfigBuild : SdkConfig {
  // The copy shares the agent configurations.
  SdkConfig CreateSdkConfig() const { return *this; }

  // The Android packages of the account, ad and special agents: with name and version, and cut at the first colon.
  std::vector<std::string> GetSdkWrapperBundles() const;
  std::vector<std::string> GetSdkWrapperNames() const;

  // Also trims the texts below.
  void Trim();

  std::optional<std::string> legacyIcon;
  std::optional<std::string> roundIcon;
  // Callers use this spelling: keep it.
  std::optional<std::string> adptiveForeground;
  // Callers use this spelling: keep it.
  std::optional<std::string> adptiveBackground;
  std::optional<std::string> cornerSign;
  int targetSdkVersion = 30;
  int minSdkVersion = 22;
  bool isArm64 = true;
  bool isArm32 = false;
  bool initApplication = true;
  std::optional<std::string> teamId;
  bool activated = false;
};
constexpr auto JsonFields(Tag<SdkConfigBuild>) {
  using T = SdkConfigBuild;
  return Fields(JsonFields(Tag<SdkConfig>{}), Field("legacyIcon", &T::legacyIcon), Field("roundIcon", &T::roundIcon),
                Field("adptiveForeground", &T::adptiveForeground), Field("adptiveBackground", &T::adptiveBackground),
                Field("cornerSign", &T::cornerSign), Field("targetSdkVersion", &T::targetSdkVersion),
                Field("minSdkVersion", &T::minSdkVersion), Field("isArm64", &T::isArm64), Field("isArm32", &T::isArm32),
                Field("initApplication", &T::initApplication), Field("teamId", &T::teamId),
                Field("activated", &T::activated));
}

}  // namespace quillmoor::kit
