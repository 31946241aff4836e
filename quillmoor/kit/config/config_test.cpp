/*
 * Checks how a distribution configuration is parsed from JSON, queried, trimmed and written back,
 * and how the encrypted files around it are loaded, kept and replaced. Tests without a fixture
 * build their records in memory, mostly through `WithDistro`. Those on `ConfigFiles` put files in
 * place first and then read them through the same entry points as the app. Some tests walk the
 * members of an enum or a record, so a member added elsewhere can fail them until it is mapped or
 * given a field.
 */
#include <set>

#include <gmock/gmock.h>

#include "quillmoor/kit/config/engine_states.h"
#include "quillmoor/kit/config/game_config.h"
#include "quillmoor/kit/config/packaging.h"
#include "quillmoor/kit/config/sdk_config_manager.h"
#include "quillmoor/kit/storage/crypt_util.h"
#include "quillmoor/kit/storage/file_util.h"
#include "quillmoor/kit/storage/json_util.h"
#include "quillmoor/platform/base/files.h"
#include "quillmoor/platform/engine/app.h"
#include "quillmoor/platform/json/record_members.h"
#include "testing/kit/packaged_config.h"
#include "testing/platform/engine_fixture.h"
#include "testing/platform/log_capture.h"
#include "testing/platform/wait.h"

namespace quillmoor::kit {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using enum UniversalSdkType;

// Doubled braces are fmt's escape for single ones, so the members `"id": "x"` become `{"distro":
// {"id": "x"}}`.
GameConfig WithDistro(std::string_view members) {
  return JsonUtil::ParseJson<GameConfig>(fmt::format(R"({{"distro": {{{}}}}})", members)).value();
}

TEST(GameConfig, MapsEachLoginMethodToItsChannel) {
  // An `allowLogin` of 2 is PhoneAndEmail and counts as Email, while 9 lies outside the enum and
  // gives Unknown. A "type" may also be a LoginType's number in quotes: "33" is Vivo there, though
  // 34 is Vivo's number among the channels. A "$type" member has no say in the choice.
  const std::pair<const char*, UniversalSdkType> cases[] = {
      {R"({"type":"Password"})", Email},
      {R"({"type":"Password","allowLogin":"phone"})", Phone},
      {R"({"type":"Password","allowLogin":2})", Email},
      {R"({"type":"Password","allowLogin":9})", Unknown},
      {R"({"type":"Guest","$type":"Password"})", Guest},
      {R"({"type":"FaceBook"})", FaceBook},
      {R"({"type":"33"})", Vivo},
      {R"({"type":"34"})", Unknown},
      {R"({"type":"7"})", Unknown},
      {R"({"type":"Sms"})", Unknown},
      {R"({"type":"OneKey"})", Unknown},
      {R"({"type":"google"})", Unknown},
      {"{}", Unknown},
      {"null", Unknown},
  };
  for (const auto& [entry, channel] : cases) {
    // The TapTap entry behind each case shows that an unknown or null entry keeps its place in the
    // list instead of being dropped.
    const auto config = WithDistro(fmt::format(R"("grantTypes": [{}, {{"type":"TapTap"}}])", entry));
    EXPECT_EQ(config.GetDefaultGrantTypeKey(), channel) << entry;
    EXPECT_THAT(config.GetAllGrantTypeKey().value(), ElementsAre(channel, TapTap)) << entry;
  }
}

TEST(LoginTypes, EachStandsForTheChannelOfItsName) {
  const std::set<std::string_view> withoutChannel = {"Sms", "MoMoYu", "Fusion"};
  // Collects the channels that some login type leads to, for the check in the opposite direction
  // below.
  std::set<UniversalSdkType> reached;
  for (const auto& member : MembersOf<LoginType>()) {
    const auto channel = ToUniversalSdkType(static_cast<LoginType>(member.Value));
    EXPECT_EQ(EnumName(channel), withoutChannel.contains(member.Name) ? "Unknown" : member.Name) << member.Name;
    reached.insert(channel);
  }
  const std::set<std::string_view> neverConfigured = {"SMS", "GlobalAggregation", "OneKey"};
  for (const auto& member : MembersOf<UniversalSdkType>()) {
    // With two bools, not equal means exactly one is true: a channel is either reached by a login
    // type or listed as never configured. A new channel must therefore join one side.
    EXPECT_NE(reached.contains(UniversalSdkType(member.Value)), neverConfigured.contains(member.Name)) << member.Name;
  }
  EXPECT_EQ(ToUniversalSdkType(LoginType{7}), Unknown);
  // The two enums number the same channel differently, 33 against 34, so a cast from one to the
  // other would pick a wrong channel.
  static_assert(ToUniversalSdkType(LoginType::Vivo) == Vivo && int(LoginType::Vivo) == 33 && int(Vivo) == 34);
}

TEST(GameConfig, MissingSectionsAreAbsentAndEmptyOnesHaveTheirDefaults) {
  const auto bare = WithDistro(R"("subDistroIds": {})");
  EXPECT_EQ(bare.GetDefaultGrantTypeKey(), Unknown);
  // The `||` makes one check of both: no list gives an absent result, not an empty vector, and no
  // password entry gives null.
  EXPECT_FALSE(bare.GetAllGrantTypeKey() || GrantTypesExtension::GetPasswordAuth(bare.Distro.GrantTypes));
  EXPECT_FALSE(bare.Distro.Profiles || bare.Distro.RealNameChannelConfig || bare.Distro.AdditionalRules);
  EXPECT_FALSE(bare.Distro.IsBlendDistro());

  // An empty object still creates its section, whose values then come from the member
  // initialisers. A section left out stays absent, as above.
  const auto empty = WithDistro(R"("realNameConfig": {}, "antiAddictionConfig": {}, "profiles": {})").Distro;
  EXPECT_TRUE(empty.RealNameChannelConfig->IsAllowPending && empty.RealNameChannelConfig->UiOption.IsShowExitButton);
  EXPECT_EQ(empty.AntiAddictionChannelConfig->CadpaAgeLimit, 12);
  EXPECT_EQ(empty.Profiles->LogOut->Editable, EditableKind::Always);
}

TEST(GameConfig, IsWrittenAsItWasRead) {
  const auto config = WithDistro(R"(
    "grantTypes": [{"type": "Guest"}, {"type": "Password", "allowLogin": "Phone", "allowRegister": {"disabled": true}}],
    "realNameConfig": {"relationConfig": [{"loginSdkType": 17, "realNameVerifyPolicy": "thirdpartychannel"}]},
    "buildConfig": {
      "accountAgentConfigs": [{"unityAgent": 5, "sdkParams": {"z": "1", "a": "2"}}, {"sdkParams": null}],
      "unitySdks": [{"sdkType": "PDNS", "version": "2.1", "UnityPackageName": "ignored"}]})");
  EXPECT_TRUE(GrantTypesExtension::GetPasswordAuth(config.Distro.GrantTypes)->AllowRegister->Disabled);

  const auto text = JsonUtil::ToJson(config);
  // Comparing the text after a second read and write shows that the reader takes back what the
  // writer puts out, without needing equality on the records.
  EXPECT_EQ(JsonUtil::ToJson(*JsonUtil::ParseJson<GameConfig>(text)), text);
  const auto distro = json::Parse(text)["distro"];
  // `allowLogin` was read from the name "Phone" but is written as its number, 1. Members that the
  // input left out appear with their defaults.
  EXPECT_EQ(distro["grantTypes"], json::Parse(R"([{"type": "Guest"},
    {"type": "Password", "allowLogin": 1, "forceLogin": false, "enableOneKeyLogin": false,
     "allowRegister": {"accountType": 0, "disabled": true, "disabledWarning": null}}])"));
  // Here the enum goes the other way: 17 is read and "TapTap" is written. The policy's lower-case
  // spelling is normalised, and the source policy, not given above, shows its default.
  EXPECT_EQ(distro["realNameConfig"]["relationConfig"][0], json::Parse(R"({"loginSdkType": "TapTap",
    "realNameSourcePolicy": "ThirdPartyChannel", "realNameVerifyPolicy": "ThirdPartyChannel"})"));
  const auto& build = distro["buildConfig"];
  // Compared as text because order matters: "z" stays ahead of "a", so the parameters must not be
  // sorted.
  EXPECT_EQ(build["accountAgentConfigs"][0].ToString(),
            R"({"universalType":"Unknown","androidAgentInfo":null,"sdkParams":{"z":"1","a":"2"},)"
            R"("unityAgent":"TapTapAccountAgent"})");
  EXPECT_TRUE(build["accountAgentConfigs"][1]["sdkParams"].IsNull());
  // This member is made from `sdkType` and `version` on writing. The package name in the input has
  // no influence.
  EXPECT_EQ(build["unitySdks"][0]["UnityPackageNameWithVersion"], "com.quillmoor.sdk.wrapper.pdns@2.1");
}

// A member added to a record, with the record's table left as it was, and a record that holds it deep down.
struct ForgottenInTable : ProfileField {
  bool Hidden = false;
};
// Passes on the base's table unchanged, which is what leaves `Hidden` without a field.
constexpr auto JsonFields(Tag<ForgottenInTable>) {
  return JsonFields(Tag<ProfileField>{});
}

// Wraps the record in an optional, a map, a vector and a pointer, so the search has to look
// through each of them.
struct HoldsForgotten {
  std::optional<std::map<std::string, std::vector<std::shared_ptr<ForgottenInTable>>>> Entries;
};
constexpr auto JsonFields(Tag<HoldsForgotten>) {
  return Fields(Field("entries", &HoldsForgotten::Entries));
}

TEST(GameConfig, EveryMemberOfEveryRecordReadWholeHasAField) {
  // The stored ones are checked as such; these come whole from the studio or a build tool.
  EXPECT_THAT((json::MembersWithoutField<GameConfigsFromRemote, iOSConfigData>()), IsEmpty());
  // Proves that the search can find something. Without it, the empty result above could also mean
  // that nothing was visited.
  EXPECT_THAT(json::MembersWithoutField<HoldsForgotten>(), ElementsAre("ForgottenInTable::Hidden"));
}

TEST(SdkConfig, DerivesTagsAndPackagesAndTrims) {
  auto build = WithDistro(R"("buildConfig": {
    "channelType": "GooglePlay", "tags": ["ShowDebugLog"], "teamId": " t ", "appParams": {" k ": " v "},
    "specialAgentConfigs": [{"androidAgentInfo": {"androidAgent": "OppoSpecial"}}, null],
    "adAgentConfigs": [{"androidAgentInfo": {}, "unityAgent": 99}],
    "accountAgentConfigs": [{"androidAgentInfo": {"androidAgent": "TapTapAccount", "version": "1.2"}}]})")
                   .Distro.BuildConfig;
  // "International" is not among the configured tags: it is derived, and comes ahead of them.
  EXPECT_THAT(build.FinalTags(), ElementsAre("International", "ShowDebugLog"));
  EXPECT_TRUE(build.HasTag("international"));
  EXPECT_FALSE(build.HasTag(BaseChannelTag::Polymerize));
  // Account agents precede special ones, whatever the order in the JSON. The null entry and the ad
  // agent without an `androidAgent` add nothing, and a missing version leaves the closing colon.
  EXPECT_THAT(build.GetSdkWrapperBundles(),
              ElementsAre("com.quillmoor.sdk.agent:taptapaccount:1.2", "com.quillmoor.sdk.agent:oppospecial:"));
  EXPECT_THAT(build.GetSdkWrapperNames(), testing::Each("com.quillmoor.sdk.agent"));
  // An agent number without a name, 99, gives an empty text and no error.
  EXPECT_EQ(build.adAgentConfigs[0]->engineAgentName(), "");
  EXPECT_EQ(AgentConfig::GetEmptyConfig<AdAgentConfig>()->engineAgentName(), "EmptyAdAgent");
  // Trims keys as well as values, so " k " can be found as "k" afterwards.
  build.Trim();
  EXPECT_EQ(build.AppParam("k"), "v");
  EXPECT_EQ(build.teamId, "t");
}

class ConfigFiles : public test::EngineFixture {
 protected:
  ConfigFiles() { test::InstallFileKeys(); }

  // Being a member, it is built before the constructor's body runs, so it also covers the
  // installation of the keys.
  const test::LogCapture _log;
};

TEST_F(ConfigFiles, AreLoadedOnceAndKept) {
  test::PackageGameConfig(R"({"id": "城市"})");
  test::PackageProjectConfig({.GameName = "Quillmoor", .AgeCADPA = 16});
  const auto config = SdkConfigManager::gameConfig();
  EXPECT_EQ(config->Id, "城市");
  // With the file gone, an equal result can only be the record kept from the first load.
  RemoveFile(SdkConfigManager::GameConfigPath());
  EXPECT_EQ(SdkConfigManager::gameConfig(), config);

  EXPECT_EQ(SdkConfigManager::projectConfig()->AgeCADPA, 16);
  EXPECT_EQ(ProjectConfig::config()->GameName, "Quillmoor");
  // The two accessors hold separate records of one file, so a change made through one does not
  // show in the other.
  EXPECT_NE(ProjectConfig::config(), SdkConfigManager::projectConfig());
}

TEST_F(ConfigFiles, OnlyTheProjectFileMayBeMissing) {
  EXPECT_EQ(test::KindThrownBy(SdkConfigManager::gameConfig), ErrorKind::MissingArgument);
  // For the same missing file, one accessor gives a default record and the other null, so callers
  // of `ProjectConfig::config` must check.
  EXPECT_EQ(SdkConfigManager::projectConfig()->GameId, std::nullopt);
  EXPECT_EQ(ProjectConfig::config(), nullptr);
}

TEST_F(ConfigFiles, AnUnreadableFileIsLoggedOnEveryRead) {
  test::PackageGameConfig("{}");
  const std::pair<std::string, std::string> cases[] = {
      {CryptUtil::EncryptDES("{}", "otherkey"), "密钥错误,数据包解密失败."},
      {"not Base64", "密钥错误,数据包解密失败."},
      {"", "File content is empty:" + SdkConfigManager::GameConfigPath()},
      {CryptUtil::EncryptDES(R"({"distro": {"grantTypes": [7]}})", test::kDistroKey), "grantTypes"},
  };
  for (const auto& [content, line] : cases) {
    const test::LogCapture log;
    ReplaceFile(SdkConfigManager::GameConfigPath(), content);
    // The first call gives null, so `||` goes on to the second. Two logged lines then show that a
    // failed read is not remembered.
    EXPECT_FALSE(SdkConfigManager::gameConfig() || SdkConfigManager::gameConfig());
    EXPECT_EQ(log.Count(line, LogLevel::Error), 2) << line;
  }
  EXPECT_FALSE(_log.Contains("testkey1"));
}

TEST_F(ConfigFiles, TheStateFileIsMadeAtOnceAndKeepsItsFlagsWhenCleared) {
  auto states = EngineStates::GetStates();
  // Pins the exact stored bytes for the test keys. A change to the encryption, the field names or
  // their order would show here.
  EXPECT_EQ(ReadFileBytes(FileUtil::InternalPersistentPath() + "/unity_state"),
            "zBVXTsjOsfKpoeHvMHfTo6xsMDjxrzFed5mjyZKnUDwj4ntm33AlV0FMVPBkGI1bSN9XNsV8UkIiUUfHynZl3JVvdPjW6Bg0OfkcsL0o"
            "qzEeXAZRXd4xRw==");
  states.HasAgreePrivatePolicy = true;
  states.States["a"] = "1";
  states.SaveStates();
  EXPECT_EQ(EngineStates::GetStates().States, states.States);

  states.ClearStates();
  EXPECT_TRUE(EngineStates::GetStates().States.empty());
  EXPECT_TRUE(EngineStates::GetStates().HasAgreePrivatePolicy);
}

TEST_F(ConfigFiles, PackagingFindsSdkSettingsThatAnEarlierRunCached) {
  EngineSdkConfig::Cache({{EngineSdkType::PDNS, {"dns:1.0"}}, {EngineSdkType::None, {"unused"}}});
  const auto path = App::PersistentDataPath() + "/Build/unity_sdk_configs.json";
  // Must be read before the empty `Cache` call below replaces the settings. Putting the bytes back
  // then imitates a later run that finds only the file.
  const auto cached = ReadFileBytes(path);
  EngineSdkConfig::Cache({});
  ReplaceFile(path, cached);
  EXPECT_THAT(EngineSdkConfig::Find(EngineSdkType::PDNS)->GradleDependencies, ElementsAre("dns:1.0"));
  // None was passed to `Cache` and still is not found; TapTap was never passed.
  EXPECT_FALSE(EngineSdkConfig::Find(EngineSdkType::None) || EngineSdkConfig::Find(EngineSdkType::TapTap));
}

TEST(Packaging, PrintsMarkersAndFindsTags) {
  EXPECT_EQ(DeclarationOf(ListMarker::RequireSdkParamAttribute, {"id", "key"}),
            R"([RequireSdkParamAttribute("id", "key")])");
  EXPECT_EQ(DeclarationOf(ListMarker::RequireAndroidAttribute, {AndroidAgentType::OppoAd}),
            "[RequireAndroidAttribute(AndroidAgentType.OppoAd)]");
  const ChannelTagsGUIAttribute picker({MembersOf<AdType>()});
  // The 3 depends on the order of AdType's members. A name outside the list gives -1, so an index
  // needs a check before use.
  EXPECT_EQ(picker.IndexOf("rewardvideo"), 3);
  EXPECT_EQ(picker.IndexOf("unknown"), -1);
}

}  // namespace
}  // namespace quillmoor::kit
