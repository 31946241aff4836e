#include "quillmoor/kit/config/packaging.h"

#include <algorithm>
#include <map>

#include "quillmoor/kit/storage/json_util.h"
#include "quillmoor/platform/base/app_static.h"
#include "quillmoor/platform/base/files.h"
#include "quillmoor/platform/base/text.h"
#include "quillmoor/platform/engine/app.h"

namespace quillmoor::kit {
namespace {

using SdkConfigs = std::map<EngineSdkType, EngineSdkConfig>;

AppStatic<SdkConfigs> sdkConfigs;

std::filesystem::path SdkConfigsPath() {
  return App::PersistentDataPath() + "/Build/unity_sdk_configs.json";
}

}  // namespace

SdkChannel::SdkChannel(std::string name) : Name(std::move(name)), channel(ToLower(Name)) {}

void EngineSdkConfig::Cache(const std::vector<EngineSdkConfig>& configs) {
  sdkConfigs->clear();
  for (const auto& config : configs) (*sdkConfigs)[config.SdkType] = config;
  CreateFolders(SdkConfigsPath().parent_path());
  JsonUtil::SaveJson(*sdkConfigs, SdkConfigsPath());
}

std::optional<EngineSdkConfig> EngineSdkConfig::Find(EngineSdkType type) {
  if (type == EngineSdkType::None) return std::nullopt;
  if (sdkConfigs->empty() && FileExists(SdkConfigsPath())) {
    *sdkConfigs = JsonUtil::LoadJson<SdkConfigs>(SdkConfigsPath()).value_or(SdkConfigs());
  }
  const auto config = sdkConfigs->find(type);
  if (config == sdkConfigs->end()) return std::nullopt;
  return config->second;
}

ChannelTagsGUIAttribute::ChannelTagsGUIAttribute(const std::vector<EnumMembers>& tagEnumerations) {
  const auto add = [this](EnumMembers members) {
    for (const auto& member : members) _tags.emplace_back(member.Name);
  };
  add(MembersOf<BaseChannelTag>());
  std::ranges::for_each(tagEnumerations, add);
}

int ChannelTagsGUIAttribute::IndexOf(std::string_view tag) const {
  const auto found = std::ranges::find_if(_tags, [&](const std::string& each) { return EqualsIgnoreCase(each, tag); });
  return found == _tags.end() ? -1 : static_cast<int>(found - _tags.begin());
}

std::string DeclarationOf(ListMarker marker, const std::vector<MarkerItem>& items) {
  std::vector<std::string> texts;
  for (const auto& item : items) texts.push_back(item.Text);
  return fmt::format("[{}({})]", EnumName(marker), Join(texts, ", "));
}

}  // namespace quillmoor::kit
