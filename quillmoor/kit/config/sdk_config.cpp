#include "quillmoor/kit/config/sdk_config.h"

#include <algorithm>

#include "quillmoor/platform/base/text.h"

namespace quillmoor::kit {
namespace {

constexpr std::pair<ChannelType, BaseChannelTag> kDefaultTags[] = {
    {ChannelType::IOS, BaseChannelTag::International},
    {ChannelType::GooglePlay, BaseChannelTag::International},
    {ChannelType::ZuvezUve, BaseChannelTag::Polymerize},
};

void TrimInPlace(std::optional<std::string>& text) {
  if (text) text = std::string(Trim(*text));
}

template <class Kind>
void AppendBundles(const std::vector<std::shared_ptr<Kind>>& configs, std::vector<std::string>& bundles) {
  for (const auto& config : configs) {
    if (config && config->androidAgentInfo) bundles.push_back(config->androidAgentInfo->packageNameWithVersion());
  }
}

}  // namespace

std::string EngineSdkInfo::EnginePackageName() const {
  return "com.quillmoor.sdk.wrapper." + ToLower(EnumName(sdkType));
}

std::string EngineSdkInfo::EnginePackageNameWithVersion() const {
  return IsAbsentOrBlank(version) ? EnginePackageName() : EnginePackageName() + "@" + *version;
}

std::optional<std::string> SdkConfig::AppParam(const std::string& key) const {
  const auto param = appParams.find(key);
  if (param == appParams.end()) return std::nullopt;
  return param->second;
}

bool SdkConfig::EnablesSdk(EngineSdkType type) const {
  return std::ranges::find(unitySdks, type, &EngineSdkInfo::sdkType) != unitySdks.end();
}

std::set<std::string> SdkConfig::FinalTags() const {
  std::set<std::string> all(tags.begin(), tags.end());
  for (const auto& [channel, tag] : kDefaultTags) {
    if (channel == channelType) all.insert(EnumName(tag));
  }
  return all;
}

bool SdkConfig::HasTag(std::string_view tag) const {
  return std::ranges::any_of(FinalTags(), [&](const std::string& each) { return EqualsIgnoreCase(each, tag); });
}

void SdkConfig::Trim() {
  TrimInPlace(packageName);
  for (const auto& [key, value] : std::exchange(appParams, {})) {
    appParams.emplace(quillmoor::Trim(key), quillmoor::Trim(value));
  }
}

std::vector<std::string> SdkConfigBuild::GetSdkWrapperBundles() const {
  std::vector<std::string> bundles;
  AppendBundles(accountAgentConfigs, bundles);
  AppendBundles(adAgentConfigs, bundles);
  AppendBundles(specialAgentConfigs, bundles);
  std::erase(bundles, "");
  return bundles;
}

std::vector<std::string> SdkConfigBuild::GetSdkWrapperNames() const {
  auto names = GetSdkWrapperBundles();
  for (auto& name : names) name.erase(name.find(':'));
  return names;
}

void SdkConfigBuild::Trim() {
  SdkConfig::Trim();
  for (auto* text : {&legacyIcon, &roundIcon, &adptiveForeground, &adptiveBackground, &cornerSign, &teamId}) {
    TrimInPlace(*text);
  }
}

}  // namespace quillmoor::kit
