#include <set>

#include <gmock/gmock.h>

#include "host/desktop/content_folder.h"
#include "quillmoor/accounts/api/account_enums.h"
#include "quillmoor/accounts/sdk/account_sdk.h"
#include "quillmoor/kit/config/game_config.h"
#include "quillmoor/platform/base/files.h"
#include "quillmoor/platform/json/json.h"
#include "testing/platform/enum_members.h"

// Where a login channel must be named. docs/integrating.md walks through adding one.

namespace quillmoor::accounts {
namespace {

using enum kit::UniversalSdkType;
using kit::UniversalSdkType;
using ServiceType = UserAuthService::LoginType;

struct Channel {
  UniversalSdkType Type;
  // Whether a distro's grant types can name it.
  bool Configurable;
  // The account service's name for it, which does not always match; null where the service has none.
  const char* ServiceName;
  // Whether a login renews a cached session by default.
  bool AutoRenew;
};

// Every channel, once.
constexpr Channel kChannels[] = {
    {Unknown, true, "Unknown", false},
    {AccountName, true, "AccountName", false},
    {Phone, true, "Phone", true},
    {Email, true, "Email", true},
    {Carrier, true, "Carrier", false},
    {SMS, false, "Sms", false},
    {HuLuXia, true, "HuLuXia", false},
    {Google, true, "Google", false},
    {AppleGameCenter, true, "AppleGameCenter", false},
    {Steam, true, "Steam", true},
    {Guest, true, "Guest", true},
    {Apple, true, "Apple", false},
    {BiliBili, true, "Bilibili", false},
    {ZuvezUve, true, "ZuvezUve", false},
    {Game4399, true, "FourThreeNineNine", false},
    {GooglePlay, true, "GooglePlay", false},
    {TapTap, true, "TapTap", false},
    {SamSung, true, nullptr, false},
    {LianYun233, true, "LianYun233", false},
    {KuaiShou, true, "KuaiShou", false},
    {XiaoMi, true, "XiaoMi", false},
    {UC, true, "Uc", false},
    {HeZi4399, true, "HeZi4399", false},
    {ByteDance, true, "ByteDance", false},
    {Game7723, true, "Game7723", false},
    {BaiDu, true, "BaiDu", false},
    {GlobalAggregation, false, nullptr, false},
    {FaceBook, true, "Facebook", false},
    {MuMu, true, "MuMu", false},

    {OneKey, false, "OneKey", false},
    {HuaWei, true, "HuaWei", false},
    {Oppo, true, "Oppo", false},
    {Vivo, true, "Vivo", false},
};

TEST(Channels, EveryMemberOfTheLoginEnumerationsIsListedByName) {
  EXPECT_EQ((test::DeclaredMembers<UniversalSdkType, 0, 99>()), test::DescribedMembers<UniversalSdkType>());
  EXPECT_EQ((test::DeclaredMembers<kit::LoginType, 0, 99>()), test::DescribedMembers<kit::LoginType>());
  EXPECT_EQ((test::DeclaredMembers<kit::AndroidAgentType, 0, 2999>()), test::DescribedMembers<kit::AndroidAgentType>());
}

TEST(Channels, EachIsNamedWhereverALoginNeedsIt) {
  std::set<UniversalSdkType> listed;
  std::set<UniversalSdkType> configurable;
  for (const auto& member : MembersOf<kit::LoginType>()) {
    configurable.insert(kit::ToUniversalSdkType(static_cast<kit::LoginType>(member.Value)));
  }
  std::set<std::string> serviceNames;
  for (const auto& member : test::DeclaredMembers<ServiceType, 0, 99>()) serviceNames.insert(member.Name);

  for (const auto& [type, isConfigurable, serviceName, autoRenew] : kChannels) {
    const auto name = EnumName(type);
    EXPECT_TRUE(listed.insert(type).second) << name << " is listed twice";
    EXPECT_EQ(configurable.contains(type), isConfigurable) << name;
    EXPECT_EQ(serviceName != nullptr, serviceName && serviceNames.erase(serviceName)) << name;
    EXPECT_EQ(*AccountSdk::GetDefaultLoginOptionsByLoginType(type).AutoRenew, autoRenew) << name;
  }
  for (const auto& member : MembersOf<UniversalSdkType>()) {
    EXPECT_TRUE(listed.contains(UniversalSdkType(member.Value))) << member.Name << " is missing from kChannels";
  }
  EXPECT_THAT(serviceNames, testing::IsEmpty()) << "the service names channels that we do not";
}

TEST(Channels, TheLaunchersDistroRulesEveryLoginThatItOffers) {
  const auto config = json::Read<kit::GameConfig>(ReadFileText(host::ContentFolder() + "/Launcher/distro.json"));
  const auto grants = config.GetAllGrantTypeKey().value();
  std::set<UniversalSdkType> offered(grants.begin(), grants.end());
  if (const auto password = kit::GrantTypesExtension::GetPasswordAuth(config.Distro.GrantTypes)) {
    if (password->AllowLogin != kit::PasswordAuthAccountType::Email) offered.insert(Phone);
    if (password->AllowLogin != kit::PasswordAuthAccountType::Phone) offered.insert(Email);
  }
  EXPECT_FALSE(offered.contains(Unknown)) << "a grant names no channel";

  std::set<UniversalSdkType> realName;
  std::set<UniversalSdkType> antiAddiction;
  for (const auto& row : config.Distro.RealNameChannelConfig.value().RelationConfig) realName.insert(row.loginSdkType);
  for (const auto& row : config.Distro.AntiAddictionChannelConfig.value().RelationConfig) {
    antiAddiction.insert(row.loginSdkType);
  }
  EXPECT_EQ(realName, offered);
  EXPECT_EQ(antiAddiction, offered);
}

}  // namespace
}  // namespace quillmoor::accounts
