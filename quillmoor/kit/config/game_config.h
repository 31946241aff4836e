#pragma once

#include "quillmoor/kit/config/compliance_config.h"
#include "quillmoor/kit/config/grant_types.h"
#include "quillmoor/kit/config/sdk_config.h"

// The distribution configuration: what one build of the game is on one channel, a "distro". Plain data that is loaded
// once and then only read, so any thread may read it. Each record's JSON form is the field table under it.

namespace quillmoor::kit {

enum class PrivacyPolicyKind { ChinaMainland, None };
BOOST_DESCRIBE_ENUM(PrivacyPolicyKind, ChinaMainland, None)

enum class EditableKind { Never, Always, Once };
BOOST_DESCRIBE_ENUM(EditableKind, Never, Always, Once)

struct ProfileField {
  EditableKind Editable = EditableKind::Never;
  bool Required = false;
  // Whether it is shown to a player who logged in through a channel.
  bool ChannelAllowed = false;
};
constexpr auto JsonFields(Tag<ProfileField>) {
  using T = ProfileField;
  return Fields(Field("editable", &T::Editable), Field("required", &T::Required),
                Field("channelAllowed", &T::ChannelAllowed));
}

struct IPasswordAuthSdkConfigProfiles {
  std::optional<ProfileField> Phone;
  std::optional<ProfileField> Email;
  std::optional<ProfileField> Password;
};

// The entries of the user-profile page.
struct Profiles : IPasswordAuthSdkConfigProfiles {
  std::optional<ProfileField> Google;
  std::optional<ProfileField> Apple;
  std::optional<ProfileField> LogOut = ProfileField{.Editable = EditableKind::Always, .ChannelAllowed = true};
  // The Vietnamese rating logo.
  std::optional<ProfileField> VNLogo = ProfileField{};
};
constexpr auto JsonFields(Tag<Profiles>) {
  using T = Profiles;
  return Fields(Field("phone", &T::Phone), Field("email", &T::Email), Field("password", &T::Password),
                Field("google", &T::Google), Field("apple", &T::Apple), Field("logout", &T::LogOut),
                Field("vn_logo", &T::VNLogo));
}

struct AdditionalRules {
  bool ShowCloudInfoButton = false;
  bool ShouldRealNameAuth = false;
  bool ShouldAntiAddictionAuth = false;
  bool ShouldLinkPhoneNumber = false;
  // Callers use this spelling: keep it.
  bool ShouldLimitRegiste = false;
  // Callers use this spelling: keep it.
  std::optional<std::string> LimitRegisteMsg;
  std::optional<std::map<std::string, bool>> AllowUserProfileModified;
  // Whether the privacy consent runs at start-up.
  bool ShowPrivacyPolicy = false;
  bool UseComplexPasswordCheck = false;
};
constexpr auto JsonFields(Tag<AdditionalRules>) {
  using T = AdditionalRules;
  return Fields(
      Field("showCloudInfoButton", &T::ShowCloudInfoButton), Field("shouldRealNameAuth", &T::ShouldRealNameAuth),
      Field("shouldAntiAddictionAuth", &T::ShouldAntiAddictionAuth),
      Field("shouldLinkPhoneNumber", &T::ShouldLinkPhoneNumber), Field("shouldLimitRegiste", &T::ShouldLimitRegiste),
      Field("limitRegisteMsg", &T::LimitRegisteMsg), Field("allowUserProfileModified", &T::AllowUserProfileModified),
      Field("showPrivacyPolicy", &T::ShowPrivacyPolicy), Field("useComplexPasswordCheck", &T::UseComplexPasswordCheck));
}

struct SubDistroInfo {
  std::optional<std::string> Id;
  std::optional<std::string> Name;
};
constexpr auto JsonFields(Tag<SubDistroInfo>) {
  return Fields(Field("id", &SubDistroInfo::Id), Field("name", &SubDistroInfo::Name));
}

struct DistroInfo {
  // Whether this distro stands for several, of which the device's channel id picks one.
  bool IsBlendDistro() const { return SubDistroInfos && !SubDistroInfos->empty(); }

  const SdkConfigBuild& getSdkConfigBuild() const { return BuildConfig; }
  void setSdkConfigBuild(SdkConfigBuild value) { BuildConfig = std::move(value); }

  // A blend distro's is replaced by its sub-distro's, once, at start-up.
  std::optional<std::string> Id;
  std::optional<std::string> Name;
  std::string DeliveryPlatform;
  // The first is the default.
  std::optional<GrantTypeList> GrantTypes;
  std::optional<kit::Profiles> Profiles;
  std::optional<kit::RealNameChannelConfig> RealNameChannelConfig;
  std::optional<kit::AntiAddictionChannelConfig> AntiAddictionChannelConfig;
  // By the channel id that the Android side reports.
  std::optional<std::map<std::string, SubDistroInfo>> SubDistroInfos;
  PrivacyPolicyKind ShowPrivacyPolicy = PrivacyPolicyKind::None;
  std::optional<kit::AdditionalRules> AdditionalRules;
  SdkConfigBuild BuildConfig;
};
constexpr auto JsonFields(Tag<DistroInfo>) {
  using T = DistroInfo;
  return Fields(Field("id", &T::Id), Field("name", &T::Name), Field("deliveryPlatform", &T::DeliveryPlatform),
                Field("grantTypes", &T::GrantTypes), Field("profiles", &T::Profiles),
                Field("realNameConfig", &T::RealNameChannelConfig),
                Field("antiAddictionConfig", &T::AntiAddictionChannelConfig), Field("subDistroIds", &T::SubDistroInfos),
                Field("showPrivacyPolicy", &T::ShowPrivacyPolicy), Field("additionalRules", &T::AdditionalRules),
                Field("buildConfig", &T::BuildConfig));
}

struct GameConfig {
  static UniversalSdkType GetSdkTypeFromGrantType(const std::shared_ptr<IGrantType>& entry);

  // Unknown when the distro offers no login method.
  UniversalSdkType GetDefaultGrantTypeKey() const;

  // One for each entry, in order. Absent when the distro has no list.
  std::optional<std::vector<UniversalSdkType>> GetAllGrantTypeKey() const;

  // Trims the four texts below.
  void Trim();

  std::optional<std::string> Id;
  std::optional<std::string> Name;
  // When it is empty, the app's version stands in.
  std::string Version;
  std::string VersionCodeOffset;
  DistroInfo Distro;
};
constexpr auto JsonFields(Tag<GameConfig>) {
  using T = GameConfig;
  return Fields(Field("id", &T::Id), Field("name", &T::Name), Field("version", &T::Version),
                Field("versionCodeOffset", &T::VersionCodeOffset), Field("distro", &T::Distro));
}

// A game's configurations as a server lists them.
struct GameConfigsFromRemote {
  std::optional<std::string> Id;
  std::optional<std::string> Name;
  std::optional<std::string> Version;
  std::optional<std::vector<DistroInfo>> Distros;
};
constexpr auto JsonFields(Tag<GameConfigsFromRemote>) {
  using T = GameConfigsFromRemote;
  return Fields(Field("id", &T::Id), Field("name", &T::Name), Field("version", &T::Version),
                Field("distros", &T::Distros));
}

// What all distros of a game share.
struct ProjectConfig {
  // The packaged record, kept apart from SdkConfigManager's. Null while the file is missing or unreadable. In
  // sdk_config_manager.cpp.
  static std::shared_ptr<ProjectConfig> config();

  std::optional<std::string> GameId;
  std::optional<std::string> GameName;
  // The game's age rating.
  int AgeCADPA = 0;
  std::vector<std::string> Tags;
};
constexpr auto JsonFields(Tag<ProjectConfig>) {
  using T = ProjectConfig;
  return Fields(Field("gameId", &T::GameId), Field("gameName", &T::GameName), Field("ageCADPA", &T::AgeCADPA),
                Field("tags", &T::Tags));
}

}  // namespace quillmoor::kit
