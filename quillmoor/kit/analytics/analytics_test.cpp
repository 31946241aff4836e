#include "host/android/analytics_sdks.h"
#include "quillmoor/kit/analytics/attribution_analytics_wrapper.h"
#include "quillmoor/kit/analytics/channel_analytics_wrapper.h"
#include "testing/kit/hub_fixture.h"
#include "testing/kit/packaged_config.h"

namespace quillmoor::kit {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Attribution = AttributionAnalyticsWrapper;
using Channel = ChannelAnalyticsWrapper;

class AnalyticsTest : public test::HubFixture {
 protected:
  void EnableBoth(std::map<std::string, std::string> appParams = {}) {
    Config.Distro.BuildConfig.unitySdks = {{.sdkType = Attribution::SdkType}, {.sdkType = Channel::SdkType}};
    Config.Distro.BuildConfig.appParams = std::move(appParams);
    test::PackageGameConfig(Config);
  }

  const std::shared_ptr<host::AnalyticsSdks> Sdk = host::AnalyticsSdks::Install(*JavaSide);
};

TEST_F(AnalyticsTest, NothingReachesAnSdkThatTheDistroDoesNotEnable) {
  test::PackageGameConfig(Config);
  Attribution::preInitSdk("key");
  Attribution::Init({}, "key", "u");
  EXPECT_EQ(Attribution::getVisitorId(), std::nullopt);
  Channel::Init();
  Channel::EnterGame("42");

  EXPECT_THAT(Sdk->Calls, IsEmpty());
  EXPECT_THAT(JavaSide->CallTexts(), IsEmpty());
  EXPECT_EQ(Log.Count("AttributionAnalytics Wrapper Init Skip,Because Not  Enable in Channel Config"), 2);
  EXPECT_TRUE(Log.Contains("ChannelAnalytics Wrapper Not Ready!"));
}

TEST_F(AnalyticsTest, AttributionStartsWithTheConfiguredKeyUntilItHasSucceeded) {
  EnableBoth({{Attribution::kAppKeyParam, "k"}, {"openLog", "true"}});
  Sdk->Results.Set("getVisitorId", "v1");
  EXPECT_EQ(Attribution::getVisitorId(), "v1");

  std::vector<int> codes;
  for (const int code : {101, 0, 0}) {
    EXPECT_EQ(Attribution::Ready(), codes.size() == 2);
    Sdk->StartCode = code;
    Attribution::Init({.initCompletedCallback = [&](int result) { codes.push_back(result); }}, "", "u");
  }
  Attribution::userUnset({"a", "b"});
  Attribution::trackShare({{"to", "c"}});

  EXPECT_THAT(codes, ElementsAre(101, 0));
  EXPECT_THAT(Sdk->Calls, ElementsAre("getVisitorId[]", R"(start["k","u",true,null])", R"(start["k","u",true,null])",
                                      R"(userUnset[["a","b"]])", R"(trackShare[{"to":"c"}])"));
  EXPECT_EQ(Log.Count("[AttributionAnalyticsWrapper]: "), 2);
}

TEST_F(AnalyticsTest, TheRemoteFormNeedsAKeyPreInitialisesAndLetsTheDistroSwitchTheLogOff) {
  EnableBoth({{"openLog", "no"}});
  Attribution::Init({}, {}, "", "u");
  EXPECT_TRUE(Log.Contains("AttributionAnalytics app key is not set", LogLevel::Error));
  Attribution::Init({.logEnabled = true}, {{"on", true}}, "k", "u");
  EXPECT_THAT(Sdk->Calls, ElementsAre(R"(preInit["k"])", R"(start["k","u",false,{"on":true}])"));
}

TEST_F(AnalyticsTest, ChannelAnalyticsStartsOnceAndReportsOnlyAfterwards) {
  EnableBoth();
  Channel::EnterGame("early");
  Channel::Init();
  Channel::Init();
  Channel::Register(true, "42");
  Channel::EnterGame("42");
  EXPECT_THAT(
      JavaSide->CallTexts(),
      ElementsAre(R"(init("official"))", "register(\"{\n  \"isNewAccount\": true,\n  \"gameUserId\": \"42\"\n}\")",
                  R"(enterGame("42"))"));
}

}  // namespace
}  // namespace quillmoor::kit
