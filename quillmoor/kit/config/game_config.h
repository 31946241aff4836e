#pragma once

#include "quillmoor/kit/config/compliance_config.h"
#include "quillmoor/kit/config/grant_types.h"
#include "quillmoor/kit/config/sdk_config.h"

// The distribution configuration: what one build of the game is on one channel, a "distro". Plain data that is loaded
// once and then only read, so any thread may read it. config_json.h has its JSON form.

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

struct AdditionalRules {
  bool ShowCloudInfoButton = false;
  bool ShouldRealNameAuth = false;
  bool ShouldAntiAddictionAuth = false;
  bool ShouldLinkPhoneNumber = false;
  bool ShouldLimitRegiste = false;
  std::optional<std::string> LimitRegisteMsg;
  std::optional<std::map<std::string, bool>> AllowUserProfileModified;
  // Whether the privacy consent runs at start-up.
  bool ShowPrivacyPolicy = false;
  bool UseComplexPasswordCheck = false;
};

struct SubDistroInfo {
  std::optional<std::string> Id;
  std::optional<std::string> Name;
};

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

// A game's configurations as a server lists them.
struct GameConfigsFromRemote {
  std::optional<std::string> Id;
  std::optional<std::string> Name;
  std::optional<std::string> Version;
  std::optional<std::vector<DistroInfo>> Distros;
};

// What all distros of a game share.
struct ProjectConfig {
  // The packaged record, kept apart from SdkConfigManager's. Null while the file is missing or unreadable.
  static std::shared_ptr<ProjectConfig> config();

  std::optional<std::string> GameId;
  std::optional<std::string> GameName;
  // The game's age rating.
  int AgeCADPA = 0;
  std::vector<std::string> Tags;
};

}  // namespace quillmoor::kit
