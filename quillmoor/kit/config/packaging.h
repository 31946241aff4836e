#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "quillmoor/kit/config/channel_types.h"
#include "quillmoor/platform/json/json.h"

// What the tools that edit and package a configuration share. The running game needs none of it. For the main thread.

namespace quillmoor::kit {

// Two channels are the same whatever the letter case of their names.
struct SdkChannel {
  explicit SdkChannel(std::string name);
  bool operator==(const SdkChannel& other) const { return channel == other.channel; }

  std::string Name;
  // In lower case.
  std::string channel;
};

enum class EiOSArea { iOS_CN, iOS_HK, iOS_MO, iOS_TW, iOS_OverSea };
BOOST_DESCRIBE_ENUM(EiOSArea, iOS_CN, iOS_HK, iOS_MO, iOS_TW, iOS_OverSea)
constexpr void JsonByName(Tag<EiOSArea>) {}

struct iOSConfigData {
  EiOSArea Local = EiOSArea::iOS_CN;
  std::optional<std::string> ConfigName;
  std::optional<std::string> TitleName;
  int Index = 0;
};
constexpr auto JsonFields(Tag<iOSConfigData>) {
  return Fields(Field("Local", &iOSConfigData::Local), Field("ConfigName", &iOSConfigData::ConfigName),
                Field("TitleName", &iOSConfigData::TitleName), Field("index", &iOSConfigData::Index));
}

// What one SDK package adds to the Android build.
struct EngineSdkConfig {
  // Keeps these for `Find`, in memory and in a file for the build, which may run in another process.
  static void Cache(const std::vector<EngineSdkConfig>& configs);
  static std::optional<EngineSdkConfig> Find(EngineSdkType type);

  EngineSdkType SdkType = EngineSdkType::None;
  std::vector<std::string> GradleDependencies;
};
constexpr auto JsonFields(Tag<EngineSdkConfig>) {
  return Fields(Field("sdkType", &EngineSdkConfig::SdkType),
                Field("gradleDependencies", &EngineSdkConfig::GradleDependencies));
}

// The picker for a build configuration's tags.
class ChannelTagsGUIAttribute {
 public:
  // A game's own tag enumerations follow the kit's.
  explicit ChannelTagsGUIAttribute(const std::vector<EnumMembers>& tagEnumerations = {});

  const std::vector<std::string>& Tags() const { return _tags; }

  // Ignores letter case; -1 for an unknown tag.
  int IndexOf(std::string_view tag) const;

 private:
  std::vector<std::string> _tags;
};

// The markers that say which parameters, agents or SDK packages a choice needs.
enum class ListMarker {
  RequireAppParamAttribute,
  RequireAppParamResXMLAttribute,
  RequireSdkParamAttribute,
  ManifestValueAttribute,
  ManifestPlaceholdersAttribute,
  RequireAndroidAttribute,
  RequireAccountAttribute,
  RequireAdAttribute,
  RequireSpecialAttribute,
  RequireEngineSdkAttribute,
};
BOOST_DESCRIBE_ENUM(ListMarker, RequireAppParamAttribute, RequireAppParamResXMLAttribute, RequireSdkParamAttribute,
                    ManifestValueAttribute, ManifestPlaceholdersAttribute, RequireAndroidAttribute,
                    RequireAccountAttribute, RequireAdAttribute, RequireSpecialAttribute, RequireEngineSdkAttribute)

// A key or an agent in a marker's list.
struct MarkerItem {
  MarkerItem(const char* key) : Text('"' + std::string(key) + '"') {}
  template <DescribedEnum E>
  MarkerItem(E agent) : Text(json::TypeName<E>() + "." + EnumName(agent)) {}

  std::string Text;
};

// Such as [RequireSdkParamAttribute("appId", "appKey")].
std::string DeclarationOf(ListMarker marker, const std::vector<MarkerItem>& items);

}  // namespace quillmoor::kit
