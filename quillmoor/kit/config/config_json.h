/*
 * Maps the configuration records to their JSON keys, from the whole game down to a single login
 * method. Most records need just a JsonFields list that pairs keys with member pointers, and a
 * derived record nests the list of its base. Login methods are the exception: they are held
 * through a pointer to IGrantType, so ReadJson and WriteJson hand them to GrantTypeConverter,
 * which deals with the concrete type. The keys are the stored format, so members can be renamed
 * without harm to existing data, but keys cannot.
 */
#pragma once

#include "quillmoor/kit/config/game_config.h"

// The JSON form of the configuration records, for the few who read or write them as text.

namespace quillmoor::kit {

// Picks a login method's record by its "type". Nothing else in a configuration chooses a type.
class GrantTypeConverter {
 public:
  // Returns the base pointer, so the caller learns the concrete record from the object and not
  // from the signature.
  static std::shared_ptr<IGrantType> Read(const json::Node& node);
  // Borrows the entry for the call and takes no ownership. The pointer is null when the shared
  // pointer in WriteJson is empty.
  static void Write(json::Writer& writer, const IGrantType* entry);
};

// This overload is what brings the converter into play for a pointer to a login method. The
// assignment replaces what the entry held before and gives up its share in the old object.
inline void ReadJson(const json::Node& node, std::shared_ptr<IGrantType>& entry) {
  entry = GrantTypeConverter::Read(node);
}

inline void WriteJson(json::Writer& writer, const std::shared_ptr<IGrantType>& entry) {
  GrantTypeConverter::Write(writer, entry.get());
}

// Lists the key that the converter chooses by. The derived lists below include this one, so a
// written record keeps the type needed to read it back.
constexpr auto JsonFields(Tag<IGrantType>) {
  return Fields(Field("type", &IGrantType::Type));
}

// Adds no keys of its own: the type alone describes this login method.
constexpr auto JsonFields(Tag<NativeAuthGrantType>) {
  return JsonFields(Tag<IGrantType>{});
}

constexpr auto JsonFields(Tag<AllowRegister>) {
  using T = AllowRegister;
  return Fields(Field("accountType", &T::AccountType), Field("disabled", &T::Disabled),
                Field("disabledWarning", &T::DisabledWarning));
}

constexpr auto JsonFields(Tag<PasswordAuthGrantType>) {
  using T = PasswordAuthGrantType;
  // "allowRegister" holds a nested record with the account type and its disabled state, whereas
  // the other keys added here belong directly to the password method.
  return Fields(JsonFields(Tag<IGrantType>{}), Field("allowLogin", &T::AllowLogin), Field("forceLogin", &T::ForceLogin),
                Field("allowRegister", &T::AllowRegister), Field("enableOneKeyLogin", &T::EnableOneKeyLogin));
}

constexpr auto JsonFields(Tag<ComplianceUIOption>) {
  return Fields(Field("isShowExitButton", &ComplianceUIOption::IsShowExitButton),
                Field("isShowLogoutButton", &ComplianceUIOption::IsShowLogoutButton));
}

constexpr auto JsonFields(Tag<RealNameRelationConfig>) {
  using T = RealNameRelationConfig;
  return Fields(Field("loginSdkType", &T::loginSdkType), Field("realNameSourcePolicy", &T::realNameSourcePolicy),
                Field("realNameVerifyPolicy", &T::realNameCheckPolicy));
}

constexpr auto JsonFields(Tag<RealNameChannelConfig>) {
  using T = RealNameChannelConfig;
  return Fields(Field("isEnabled", &T::IsEnabled), Field("isAllowSkip", &T::IsAllowSkip),
                Field("isAllowPending", &T::IsAllowPending), Field("openVnOpt", &T::OpenVnOpt),
                Field("isAllowChangeRealName", &T::IsAllowChangeRealName),
                Field("isEnableNetConfig", &T::IsEnableNetConfig), Field("cacheTtl", &T::CacheTtl),
                Field("uiOption", &T::UiOption), Field("relationConfig", &T::RelationConfig));
}

constexpr auto JsonFields(Tag<AntiAddictionRelationConfig>) {
  return Fields(Field("loginSdkType", &AntiAddictionRelationConfig::loginSdkType),
                Field("antiAddictionPolicy", &AntiAddictionRelationConfig::antiAddictionCheckPolicy));
}

constexpr auto JsonFields(Tag<AntiAddictionChannelConfig>) {
  using T = AntiAddictionChannelConfig;
  return Fields(Field("isEnabled", &T::IsEnabled), Field("isEnableCADPA", &T::IsEnableCADPA),
                Field("cadpaAgeLimit", &T::CadpaAgeLimit), Field("useTiaoxiu", &T::UseTiaoxiu),
                Field("uiOption", &T::UiOption), Field("isStrict", &T::IsStrict),
                Field("relationConfig", &T::RelationConfig));
}

// Only the agent and its version are stored. The package name is worked out from them on request,
// so it cannot disagree with them.
constexpr auto JsonFields(Tag<AndroidAgentInfo>) {
  return Fields(Field("androidAgent", &AndroidAgentInfo::androidAgent), Field("version", &AndroidAgentInfo::version));
}

// The common part of the three agent lists below. A key added here appears in the account, ad and
// special configurations alike.
constexpr auto JsonFields(Tag<AgentConfig>) {
  using T = AgentConfig;
  return Fields(Field("universalType", &T::universalType), Field("androidAgentInfo", &T::androidAgentInfo),
                Field("sdkParams", &T::sdkParams));
}

constexpr auto JsonFields(Tag<AccountAgentConfig>) {
  // The member engineAgent is stored as "unityAgent" in all three kinds. Its enum goes by name, so
  // the entry reads like "unityAgent": "SteamAccountAgent".
  return Fields(JsonFields(Tag<AgentConfig>{}), Field("unityAgent", &AccountAgentConfig::engineAgent));
}

constexpr auto JsonFields(Tag<AdAgentConfig>) {
  // Only the ad kind has slots, so "ads" is added here and not in the shared list.
  return Fields(JsonFields(Tag<AgentConfig>{}), Field("unityAgent", &AdAgentConfig::engineAgent),
                Field("ads", &AdAgentConfig::ads));
}

constexpr auto JsonFields(Tag<SpecialAgentConfig>) {
  return Fields(JsonFields(Tag<AgentConfig>{}), Field("unityAgent", &SpecialAgentConfig::engineAgent));
}

constexpr auto JsonFields(Tag<EngineSdkInfo>) {
  // The two computed entries take their values from member functions and have no stored member
  // behind them. They follow from the record, so to change them one changes what the functions
  // work from. Their keys start with a capital, unlike the stored ones.
  return Fields(Field("sdkType", &EngineSdkInfo::sdkType), Field("version", &EngineSdkInfo::version),
                ComputedField<&EngineSdkInfo::EnginePackageName>("UnityPackageName"),
                ComputedField<&EngineSdkInfo::EnginePackageNameWithVersion>("UnityPackageNameWithVersion"));
}

constexpr auto JsonFields(Tag<SdkConfig>) {
  using T = SdkConfig;
  // Agents are kept under three separate keys, one for each kind, because each kind has its own
  // record and its own enum.
  return Fields(Field("channelType", &T::channelType), Field("usePDns", &T::usePDns),
                Field("packageName", &T::packageName), Field("appParams", &T::appParams), Field("tags", &T::tags),
                Field("accountAgentConfigs", &T::accountAgentConfigs), Field("adAgentConfigs", &T::adAgentConfigs),
                Field("specialAgentConfigs", &T::specialAgentConfigs), Field("unitySdks", &T::unitySdks));
}

constexpr auto JsonFields(Tag<SdkConfigBuild>) {
  using T = SdkConfigBuild;
  // Takes in the keys of SdkConfig and adds the build's own, so both sit in one record. Spellings
  // such as "adptiveForeground" are part of the format and have to match the data letter for
  // letter.
  return Fields(JsonFields(Tag<SdkConfig>{}), Field("legacyIcon", &T::legacyIcon), Field("roundIcon", &T::roundIcon),
                Field("adptiveForeground", &T::adptiveForeground), Field("adptiveBackground", &T::adptiveBackground),
                Field("cornerSign", &T::cornerSign), Field("targetSdkVersion", &T::targetSdkVersion),
                Field("minSdkVersion", &T::minSdkVersion), Field("isArm64", &T::isArm64), Field("isArm32", &T::isArm32),
                Field("initApplication", &T::initApplication), Field("teamId", &T::teamId),
                Field("activated", &T::activated));
}

constexpr auto JsonFields(Tag<ProfileField>) {
  using T = ProfileField;
  // The same three flags describe each profile entry that uses this record.
  return Fields(Field("editable", &T::Editable), Field("required", &T::Required),
                Field("channelAllowed", &T::ChannelAllowed));
}

constexpr auto JsonFields(Tag<Profiles>) {
  using T = Profiles;
  // "vn_logo" is the one key here with an underscore, and LogOut is stored as "logout", so these
  // keys cannot be derived from the member names by rule.
  return Fields(Field("phone", &T::Phone), Field("email", &T::Email), Field("password", &T::Password),
                Field("google", &T::Google), Field("apple", &T::Apple), Field("logout", &T::LogOut),
                Field("vn_logo", &T::VNLogo));
}

constexpr auto JsonFields(Tag<AdditionalRules>) {
  using T = AdditionalRules;
  // Keys such as "shouldLimitRegiste" and "limitRegisteMsg" must stay spelt this way to match the
  // data.
  return Fields(
      Field("showCloudInfoButton", &T::ShowCloudInfoButton), Field("shouldRealNameAuth", &T::ShouldRealNameAuth),
      Field("shouldAntiAddictionAuth", &T::ShouldAntiAddictionAuth),
      Field("shouldLinkPhoneNumber", &T::ShouldLinkPhoneNumber), Field("shouldLimitRegiste", &T::ShouldLimitRegiste),
      Field("limitRegisteMsg", &T::LimitRegisteMsg), Field("allowUserProfileModified", &T::AllowUserProfileModified),
      Field("showPrivacyPolicy", &T::ShowPrivacyPolicy), Field("useComplexPasswordCheck", &T::UseComplexPasswordCheck));
}

// A pair of id and name, without the settings that a full distro carries.
constexpr auto JsonFields(Tag<SubDistroInfo>) {
  return Fields(Field("id", &SubDistroInfo::Id), Field("name", &SubDistroInfo::Name));
}

constexpr auto JsonFields(Tag<DistroInfo>) {
  using T = DistroInfo;
  // Several keys are not the member's name: "realNameConfig", "antiAddictionConfig" and
  // "subDistroIds", the last of which maps to SubDistroInfos. "showPrivacyPolicy" is a value of
  // the distro itself and is separate from the entry with the same key inside "additionalRules".
  return Fields(Field("id", &T::Id), Field("name", &T::Name), Field("deliveryPlatform", &T::DeliveryPlatform),
                Field("grantTypes", &T::GrantTypes), Field("profiles", &T::Profiles),
                Field("realNameConfig", &T::RealNameChannelConfig),
                Field("antiAddictionConfig", &T::AntiAddictionChannelConfig), Field("subDistroIds", &T::SubDistroInfos),
                Field("showPrivacyPolicy", &T::ShowPrivacyPolicy), Field("additionalRules", &T::AdditionalRules),
                Field("buildConfig", &T::BuildConfig));
}

constexpr auto JsonFields(Tag<GameConfig>) {
  using T = GameConfig;
  // Describes a game with a single distro, under "distro".
  return Fields(Field("id", &T::Id), Field("name", &T::Name), Field("version", &T::Version),
                Field("versionCodeOffset", &T::VersionCodeOffset), Field("distro", &T::Distro));
}

constexpr auto JsonFields(Tag<GameConfigsFromRemote>) {
  using T = GameConfigsFromRemote;
  // The counterpart with "distros" in place of "distro" and no "versionCodeOffset", so the two
  // records are not interchangeable as JSON.
  return Fields(Field("id", &T::Id), Field("name", &T::Name), Field("version", &T::Version),
                Field("distros", &T::Distros));
}

constexpr auto JsonFields(Tag<ProjectConfig>) {
  using T = ProjectConfig;
  // The game is identified by "gameId" and "gameName" here, where the two records above use plain
  // "id" and "name".
  return Fields(Field("gameId", &T::GameId), Field("gameName", &T::GameName), Field("ageCADPA", &T::AgeCADPA),
                Field("tags", &T::Tags));
}

}  // namespace quillmoor::kit
