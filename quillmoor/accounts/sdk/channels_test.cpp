/*
 * Checks that each login channel is known wherever a login depends on it. Two of the tests hold
 * the hand-written table kChannels against the enumerations, the grant types, the account
 * service's names, the default login options and the blocks of Android agents, mostly in both
 * directions, so that a missing entry fails as well as a surplus one. The other two work without
 * the table: one compares the declared members of the enumerations with the described ones, and
 * one reads the launcher's distro.json and compares its rule lists with the logins it offers.
 */
#include <map>
#include <set>
#include <string>
#include <vector>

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

// The rows of kChannels fill these fields by position, and the loop in
// EachIsNamedWhereverALoginNeedsIt unpacks them by position too. A field that moves here must move
// in both, and a new one must join that loop's binding or it will not compile.
struct Channel {
  UniversalSdkType Type;
  // Whether a distro's grant types can name it.
  bool Configurable;
  // The account service's name for it, which does not always match; null where the service has none.
  const char* ServiceName;
  // Whether a login renews a cached session by default.
  bool AutoRenew;
  // The block of its agents in kit::AndroidAgentType, which numbers an agent by its block times 100 plus its role; 0
  // where the channel has no agent of its own.
  int AgentBlock;
};

// Blocks of Android agents that no login channel owns: the iOS agent and the ad network.
constexpr int kBlocksOfNoChannel[] = {1, 9};

// Every channel, once.
constexpr Channel kChannels[] = {
    {Unknown, true, "Unknown", false, 0},
    {AccountName, true, "AccountName", false, 0},
    {Phone, true, "Phone", true, 0},
    {Email, true, "Email", true, 0},
    {Carrier, true, "Carrier", false, 0},
    {SMS, false, "Sms", false, 0},
    {HuLuXia, true, "HuLuXia", false, 11},
    {Google, true, "Google", false, 2},
    {AppleGameCenter, true, "AppleGameCenter", false, 0},
    {Steam, true, "Steam", true, 0},
    {Guest, true, "Guest", true, 0},
    {Apple, true, "Apple", false, 0},
    {BiliBili, true, "Bilibili", false, 8},
    {ZuvezUve, true, "ZuvezUve", false, 12},
    {Game4399, true, "FourThreeNineNine", false, 13},
    {GooglePlay, true, "GooglePlay", false, 2},
    {TapTap, true, "TapTap", false, 3},
    {SamSung, true, nullptr, false, 10},
    {LianYun233, true, "LianYun233", false, 15},
    {KuaiShou, true, "KuaiShou", false, 7},
    {XiaoMi, true, "XiaoMi", false, 17},
    {UC, true, "Uc", false, 19},
    {HeZi4399, true, "HeZi4399", false, 18},
    {ByteDance, true, "ByteDance", false, 20},
    {Game7723, true, "Game7723", false, 21},
    {BaiDu, true, "BaiDu", false, 22},
    {GlobalAggregation, false, nullptr, false, 0},
    {FaceBook, true, "Facebook", false, 0},
    {MuMu, true, "MuMu", false, 23},

    {OneKey, false, "OneKey", false, 0},
    {HuaWei, true, "HuaWei", false, 14},
    {Oppo, true, "Oppo", false, 4},
    {Vivo, true, "Vivo", false, 5},
};

TEST(Channels, EveryMemberOfTheLoginEnumerationsIsListedByName) {
  EXPECT_EQ((test::DeclaredMembers<UniversalSdkType, 0, 99>()), test::DescribedMembers<UniversalSdkType>());
  EXPECT_EQ((test::DeclaredMembers<kit::LoginType, 0, 99>()), test::DescribedMembers<kit::LoginType>());
  // The upper bound of 2999 reaches agents up to block 29, since 2999 / 100 is 29. A channel with
  // a higher block needs a wider range here.
  EXPECT_EQ((test::DeclaredMembers<kit::AndroidAgentType, 0, 2999>()), test::DescribedMembers<kit::AndroidAgentType>());
}

TEST(Channels, EachIsNamedWhereverALoginNeedsIt) {
  std::set<UniversalSdkType> listed;
  std::set<UniversalSdkType> configurable;
  for (const auto& member : MembersOf<kit::LoginType>()) {
    // Login types that convert to the same channel collapse into one entry of the set, so this
    // gathers the channels that at least one login type can name.
    configurable.insert(kit::ToUniversalSdkType(static_cast<kit::LoginType>(member.Value)));
  }
  std::set<std::string> serviceNames;
  for (const auto& member : test::DeclaredMembers<ServiceType, 0, 99>()) serviceNames.insert(member.Name);

  for (const auto& [type, isConfigurable, serviceName, autoRenew, agentBlock] : kChannels) {
    const auto name = EnumName(type);
    // The set refuses a type it already holds, which exposes a repeated row. It also serves the
    // loop below, which looks for enumeration members without a row.
    EXPECT_TRUE(listed.insert(type).second) << name << " is listed twice";
    EXPECT_EQ(configurable.contains(type), isConfigurable) << name;
    // Both sides are false for a null name, because the && stops before the erase. A name must be
    // found and is taken out, so a misspelt name fails here, and so does the second of two rows
    // that share one.
    EXPECT_EQ(serviceName != nullptr, serviceName && serviceNames.erase(serviceName)) << name;
    EXPECT_EQ(*AccountSdk::GetDefaultLoginOptionsByLoginType(type).AutoRenew, autoRenew) << name;
  }
  for (const auto& member : MembersOf<UniversalSdkType>()) {
    EXPECT_TRUE(listed.contains(UniversalSdkType(member.Value))) << member.Name << " is missing from kChannels";
  }
  // Each matched name was erased above, so what remains is a service name that no row carries,
  // including one whose row wrongly says null.
  EXPECT_THAT(serviceNames, testing::IsEmpty()) << "the service names channels that we do not";
}

TEST(Channels, EveryBlockOfAndroidAgentsBelongsToAChannelThatHasAgentsThere) {
  std::map<int, std::vector<std::string>> agentsByBlock;
  for (const auto& member : MembersOf<kit::AndroidAgentType>()) {
    // Integer division gives the block: 203 / 100 is 2. Zero is left out, but another value below
    // 100 would land in block 0, which nothing can own, and fail in the last loop.
    if (member.Value != 0) agentsByBlock[int(member.Value) / 100].emplace_back(member.Name);
  }
  std::set<int> owned(std::begin(kBlocksOfNoChannel), std::end(kBlocksOfNoChannel));
  for (const auto& channel : kChannels) {
    if (channel.AgentBlock == 0) continue;
    // Channels may share a block, as Google and GooglePlay share 2, so a repeated insert is fine.
    owned.insert(channel.AgentBlock);
    EXPECT_TRUE(agentsByBlock.contains(channel.AgentBlock))
        << EnumName(channel.Type) << " has no Android agent at block " << channel.AgentBlock;
  }
  for (const auto& [block, agents] : agentsByBlock) {
    EXPECT_TRUE(owned.contains(block)) << testing::PrintToString(agents) << " belong to no channel in kChannels";
  }
}

TEST(Channels, TheLaunchersDistroRulesEveryLoginThatItOffers) {
  const auto config = json::Read<kit::GameConfig>(ReadFileText(host::ContentFolder() + "/Launcher/distro.json"));
  const auto grants = config.GetAllGrantTypeKey().value();
  std::set<UniversalSdkType> offered(grants.begin(), grants.end());
  if (const auto password = kit::GrantTypesExtension::GetPasswordAuth(config.Distro.GrantTypes)) {
    // Each kind of account is ruled out only by the setting that names the other kind: Email
    // leaves out Phone, Phone leaves out Email, and any other value offers both.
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
  // Comparing whole sets fails both for an offered login without a rule and for a rule whose login
  // is not offered. Neither the order of rows nor a repeated row matters.
  EXPECT_EQ(realName, offered);
  EXPECT_EQ(antiAddiction, offered);
}

}  // namespace
}  // namespace quillmoor::accounts
