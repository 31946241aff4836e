#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "quillmoor/kit/config/channel_types.h"
#include "quillmoor/kit/config/login_types.h"

// What the hub needs to create one agent and link it to its Android counterpart. Plain data.

namespace quillmoor::kit {

struct AndroidAgentInfo {
  // Both are empty for None.
  std::string GetAndroidPackageName() const;
  std::string packageNameWithVersion() const;

  AndroidAgentType androidAgent = AndroidAgentType::None;
  std::optional<std::string> version;
};
constexpr auto JsonFields(Tag<AndroidAgentInfo>) {
  return Fields(Field("androidAgent", &AndroidAgentInfo::androidAgent), Field("version", &AndroidAgentInfo::version));
}

// One ad slot.
struct AdConfig {
  AdType adType = AdType::RewardVideo;
  // What the game calls the slot.
  std::optional<std::string> adName;
  std::optional<std::string> adId;
  std::optional<std::string> sceneId;
};
constexpr auto JsonFields(Tag<AdConfig>) {
  return Fields(Field("adType", &AdConfig::adType), Field("adName", &AdConfig::adName), Field("adId", &AdConfig::adId),
                Field("sceneId", &AdConfig::sceneId));
}

struct AgentConfig {
  // In the order they were configured.
  using Params = std::vector<std::pair<std::string, std::optional<std::string>>>;

  virtual ~AgentConfig() = default;

  // The configured agent class. Its name is empty for a number that is no member.
  virtual EnumMember engineAgentEnum() const = 0;
  std::string engineAgentName() const { return std::string(engineAgentEnum().Name); }

  // A new configuration of the kind's empty agent, or null when Kind is none of the three below.
  template <class Kind>
  static std::shared_ptr<Kind> GetEmptyConfig() {
    if constexpr (requires { Kind::Empty(); }) return Kind::Empty();
    return nullptr;
  }

  UniversalSdkType universalType = UniversalSdkType::Unknown;
  std::optional<AndroidAgentInfo> androidAgentInfo;
  std::optional<Params> sdkParams = Params();
};
constexpr auto JsonFields(Tag<AgentConfig>) {
  using T = AgentConfig;
  return Fields(Field("universalType", &T::universalType), Field("androidAgentInfo", &T::androidAgentInfo),
                Field("sdkParams", &T::sdkParams));
}

struct AccountAgentConfig : AgentConfig {
  static std::shared_ptr<AccountAgentConfig> Empty();
  EnumMember engineAgentEnum() const override;

  EngineAccountAgent engineAgent = EngineAccountAgent::AndroidAccountAgent;
};
constexpr auto JsonFields(Tag<AccountAgentConfig>) {
  return Fields(JsonFields(Tag<AgentConfig>{}), Field("unityAgent", &AccountAgentConfig::engineAgent));
}

struct AdAgentConfig : AgentConfig {
  static std::shared_ptr<AdAgentConfig> Empty();
  EnumMember engineAgentEnum() const override;

  EngineAdAgent engineAgent = EngineAdAgent::AndroidAdAgent;
  std::vector<AdConfig> ads;
};
constexpr auto JsonFields(Tag<AdAgentConfig>) {
  return Fields(JsonFields(Tag<AgentConfig>{}), Field("unityAgent", &AdAgentConfig::engineAgent),
                Field("ads", &AdAgentConfig::ads));
}

struct SpecialAgentConfig : AgentConfig {
  static std::shared_ptr<SpecialAgentConfig> Empty();
  EnumMember engineAgentEnum() const override;

  EngineSpecialAgent engineAgent = EngineSpecialAgent::AndroidSpecialAgent;
};
constexpr auto JsonFields(Tag<SpecialAgentConfig>) {
  return Fields(JsonFields(Tag<AgentConfig>{}), Field("unityAgent", &SpecialAgentConfig::engineAgent));
}

}  // namespace quillmoor::kit
