/*
 * Defines the enums that a build configuration uses to name its channel, its tags, its agents and
 * its SDK packages. Each enum is paired with a Boost.Describe list of its members, which makes the
 * names available at run time, and those marked with JsonByName take their JSON form from the
 * name. Names are therefore data as much as code: renaming a member changes what configurations
 * must contain. A new member has to be added in both places.
 */
#pragma once

#include "quillmoor/platform/base/enum_names.h"
#include "quillmoor/platform/json/fields.h"

// The channels, agents and SDK packages that a build configuration chooses from.

namespace quillmoor::kit {

// The numbers are explicit and have gaps, so a value must not be used as an index or assumed to
// follow its neighbour.
enum class ChannelType {
  None = 0,
  IOS = 100,
  IOSVn = 101,
  GooglePlay = 200,
  PingXX = 300,
  KuaiShou = 700,
  BiliBili = 800,
  SamSung = 1000,
  Gourd = 1100,
  ZuvezUve = 1200,
  Game4399 = 1300,
  Steam = 1400,
  LianYun233 = 1500,
  XiaoMi = 1700,
  Uc = 1800,
  HeZi4399 = 1900,
};
// The compiler catches a misspelt entry here but not a forgotten one. A member left out still
// compiles and is then missing from whatever looks members up by name or number.
BOOST_DESCRIBE_ENUM(ChannelType, None, IOS, IOSVn, GooglePlay, PingXX, KuaiShou, BiliBili, SamSung, Gourd, ZuvezUve,
                    Game4399, Steam, LianYun233, XiaoMi, Uc, HeZi4399)
constexpr void JsonByName(Tag<ChannelType>) {}

// Numbered from 0 in the order written, and, unlike the other enums here, without a JsonByName
// mark.
enum class BaseChannelTag { ShowDebugLog, Polymerize, International };
BOOST_DESCRIBE_ENUM(BaseChannelTag, ShowDebugLog, Polymerize, International)

enum class AdType { RewardVideo, Interstitial, Banner, Splash };
BOOST_DESCRIBE_ENUM(AdType, RewardVideo, Interstitial, Banner, Splash)
constexpr void JsonByName(Tag<AdType>) {}

// The agents of the Android side, numbered by a block of their own for each channel times 100, plus the role: 1 the
// account agent, 3 the special agent, 4 the ad agent, but 3 the ad agent and 4 the special one for SamSung and HuaWei.
// The blocks are not ChannelType's: HuaWei's is 14 where ChannelType has Steam, and HeZi4399 and UC swap 18 and 19. The
// iOS agent and GamePop's have role 0.
enum class AndroidAgentType {
  // The default of AndroidAgentInfo, and the one value for which it builds no package name.
  None = 0,
  IOS = 100,
  GoogleAccount = 201,
  // Block 2 times 100 plus role 3 gives 203. The member's name also matters: in lower case it
  // becomes the last part of the Android package name.
  GooglePlaySpecial = 203,
  TapTapAccount = 301,
  TapTapSpecial = 303,
  OppoAccount = 401,
  OppoSpecial = 403,
  OppoAd = 404,
  VivoAccount = 501,
  VivoSpecial = 503,
  VivoAd = 504,
  KuaiShouAccount = 701,
  KuaiShouSpecial = 703,
  BiliBiliAccount = 801,
  BiliBiliSpecial = 803,
  // A whole hundred, so taking the remainder by 100 to find the role gives 0 here, just as it does
  // for None and IOS.
  GamePop = 900,
  SamSungAccount = 1001,
  // The role digit alone does not tell an ad agent from a special one: 3 means ad in this block
  // and special in OPPO's, where 403 is OppoSpecial.
  SamSungAd = 1003,
  SamSungSpecial = 1004,
  GourdAccount = 1101,
  GourdSpecial = 1103,
  ZuvezUveAccount = 1201,
  ZuvezUveSpecial = 1203,
  ZuvezUveAd = 1204,
  Game4399Account = 1301,
  Game4399Special = 1303,
  Game4399Ad = 1304,
  // Dividing by 100 gives 14, which must not be turned into a ChannelType: 1400 there is Steam.
  HuaWeiAccount = 1401,
  HuaWeiAd = 1403,
  HuaWeiSpecial = 1404,
  LianYun233Account = 1501,
  LianYun233Special = 1503,
  XiaoMiAccount = 1701,
  XiaoMiSpecial = 1703,
  XiaoMiAd = 1704,
  // Block 18 here, while ChannelType has HeZi4399 at 1900 and Uc at 1800. Converting between the
  // two enums needs a table, not arithmetic.
  HeZi4399Account = 1801,
  HeZi4399Special = 1803,
  HeZi4399Ad = 1804,
  UCAccount = 1901,
  UCSpecial = 1903,
  UCAd = 1904,
  // This block has an account agent only, so code must not expect a special or ad agent to exist
  // for every channel.
  ByteDanceAccount = 2001,
  Game7723Account = 2101,
  Game7723Special = 2103,
  BaiDuAccount = 2201,
  BaiDuSpecial = 2203,
  MuMuAccount = 2301,
  MuMuSpecial = 2303,
};
BOOST_DESCRIBE_ENUM(AndroidAgentType, None, IOS, GoogleAccount, GooglePlaySpecial, TapTapAccount, TapTapSpecial,
                    OppoAccount, OppoSpecial, OppoAd, VivoAccount, VivoSpecial, VivoAd, KuaiShouAccount,
                    KuaiShouSpecial, BiliBiliAccount, BiliBiliSpecial, GamePop, SamSungAccount, SamSungAd,
                    SamSungSpecial, GourdAccount, GourdSpecial, ZuvezUveAccount, ZuvezUveSpecial, ZuvezUveAd,
                    Game4399Account, Game4399Special, Game4399Ad, HuaWeiAccount, HuaWeiAd, HuaWeiSpecial,
                    LianYun233Account, LianYun233Special, XiaoMiAccount, XiaoMiSpecial, XiaoMiAd, HeZi4399Account,
                    HeZi4399Special, HeZi4399Ad, UCAccount, UCSpecial, UCAd, ByteDanceAccount, Game7723Account,
                    Game7723Special, BaiDuAccount, BaiDuSpecial, MuMuAccount, MuMuSpecial)
constexpr void JsonByName(Tag<AndroidAgentType>) {}

// In these three, a member's name is the name of the agent class that the hub creates.
enum class EngineAccountAgent {
  // The value 0, and the default of AccountAgentConfig. A configuration that was merely
  // constructed therefore names the Android agent, not the empty one.
  AndroidAccountAgent,
  IOSAccountAgent,
  // What AccountAgentConfig::Empty selects. It is 2 here, while the empty members of the next two
  // enums are 1, so emptiness cannot be tested by one shared number.
  EmptyAccountAgent,
  GooglePlayAccountAgent,
  ZuvezUveAccountAgent,
  TapTapAccountAgent,
  SteamAccountAgent,
  FaceBookAccountAgent,
  AppleGameCenterAccountAgent
};
BOOST_DESCRIBE_ENUM(EngineAccountAgent, AndroidAccountAgent, IOSAccountAgent, EmptyAccountAgent, GooglePlayAccountAgent,
                    ZuvezUveAccountAgent, TapTapAccountAgent, SteamAccountAgent, FaceBookAccountAgent,
                    AppleGameCenterAccountAgent)
constexpr void JsonByName(Tag<EngineAccountAgent>) {}

// Values follow the order of writing, so a member inserted in the middle renumbers those after it,
// while one added at the end leaves the rest alone.
enum class EngineAdAgent {
  AndroidAdAgent,
  EmptyAdAgent,
  MediationAIOSAdAgent,
  MediationAGooglePlayAdAgent,
  MediationBIOSAdAgent,
  MediationBAndroidAdAgent,
  MediationBGooglePlayAdAgent,
  MediationBIOSGlobalAdAgent,
  ZuvezUveAdAgent,
  Game4399AdAgent,
  // Stands apart from the other MediationA members, at 10; moving it up beside them would shift
  // the numbers in between.
  MediationAAndroidAdAgent
};
BOOST_DESCRIBE_ENUM(EngineAdAgent, AndroidAdAgent, EmptyAdAgent, MediationAIOSAdAgent, MediationAGooglePlayAdAgent,
                    MediationBIOSAdAgent, MediationBAndroidAdAgent, MediationBGooglePlayAdAgent,
                    MediationBIOSGlobalAdAgent, ZuvezUveAdAgent, Game4399AdAgent, MediationAAndroidAdAgent)
constexpr void JsonByName(Tag<EngineAdAgent>) {}

enum class EngineSpecialAgent {
  AndroidSpecialAgent,
  EmptySpecialAgent,
  // Begins with a small i, unlike IOSAccountAgent. The spelling is what the name lookup returns,
  // so it has to match exactly.
  iOSSpecialAgent,
  GooglePlaySpecialAgent,
  TapTapSpecialAgent
};
BOOST_DESCRIBE_ENUM(EngineSpecialAgent, AndroidSpecialAgent, EmptySpecialAgent, iOSSpecialAgent, GooglePlaySpecialAgent,
                    TapTapSpecialAgent)
constexpr void JsonByName(Tag<EngineSpecialAgent>) {}

// The SDK packages on the engine side that a build can enable.
enum class EngineSdkType {
  // Numbers 3 and 15 have no member, so a loop over the range must allow for values without a
  // name.
  None = 0,
  CrashReport = 1,
  MediationAGooglePlay = 2,
  GooglePlayGames = 4,
  IOSAccount = 5,
  MediationAAndroid = 6,
  MediationAIOS = 7,
  GameAnalytics = 8,
  GameCommunity = 9,
  MediationBAndroidChina = 10,
  MediationBAndroidGlobal = 11,
  MediationBIOS = 12,
  TapTap = 13,
  SteamAccount = 14,
  NewPrivacy = 16,
  // The package that ChannelAnalyticsWrapper asks the build configuration about before it lets a
  // call through.
  ChannelAnalytics = 17,
  PDNS = 18,
  AndroidOAID = 19,
  MediationBIOSGlobal = 20,
  UserConsent = 21,
  // The agent and the SDK itself are separate members, so enabling one does not by itself list the
  // other.
  FaceBookAgent = 22,
  FaceBookSDK = 23,
  CloudCrashReport = 24,
  PushNotification = 25,
  CloudAnalytics = 26,
  AppleGameCenter = 27,
  AttributionAnalytics = 28,
  Attribution = 29,
};
BOOST_DESCRIBE_ENUM(EngineSdkType, None, CrashReport, MediationAGooglePlay, GooglePlayGames, IOSAccount,
                    MediationAAndroid, MediationAIOS, GameAnalytics, GameCommunity, MediationBAndroidChina,
                    MediationBAndroidGlobal, MediationBIOS, TapTap, SteamAccount, NewPrivacy, ChannelAnalytics, PDNS,
                    AndroidOAID, MediationBIOSGlobal, UserConsent, FaceBookAgent, FaceBookSDK, CloudCrashReport,
                    PushNotification, CloudAnalytics, AppleGameCenter, AttributionAnalytics, Attribution)
constexpr void JsonByName(Tag<EngineSdkType>) {}

}  // namespace quillmoor::kit
