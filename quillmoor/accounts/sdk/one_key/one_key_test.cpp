/*
 * Drives the one-key login from the start of the SDK to its result, events, toasts and window,
 * against a fake plug-in and a fake service. The fixture switches the feature on and makes the
 * service accept one token for one phone number; the tests then script the plug-in or the service,
 * before or after Start, depending on whether the start-up or the login should meet the answer.
 * The last test goes below the login and calls OneKeyBridge directly.
 */
#include "host/android/one_key_plugin.h"
#include "quillmoor/accounts/sdk/one_key/one_key_bridge.h"
#include "testing/accounts/sdk_fixture.h"

namespace quillmoor::accounts {
namespace {

using namespace std::chrono_literals;
using Request = host::OneKeyPlugin::Request;
using Type = kit::UniversalSdkType;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr char kToken[] = "carrier-token";

class OneKeyTest : public test::SdkFixture {
 protected:
  OneKeyTest() {
    PasswordGrant->EnableOneKeyLogin = true;
    Config.Distro.BuildConfig.appParams["oneKeyLoginSecret"] = "plug-in-key";
    Accounts.AcceptOneKeyToken(kToken, kPhone);
  }

  void Start() {
    StartSdk();
    // The start-up talks to the plug-in in the background, so it gets a few frames to finish
    // before a test counts its calls or changes the answers.
    StepFrames(3);
  }

  std::vector<std::string> PluginCalls() { return JavaSide->CallTexts(host::OneKeyPlugin::kName); }

  // Passes when the login view is up while the login itself is still pending and the loading
  // screen is gone, so that the player can go on by hand.
  void ExpectTheWindow() {
    const auto login = Sdk->Login(Type::Phone).ToTask();
    RunUntil([&] { return IsLoginViewShown(); });
    EXPECT_FALSE(login.IsDone() || IsLoading());
  }

  host::OneKeyPlugin Plugin{*JavaSide, kToken};
};

TEST_F(OneKeyTest, TheCarriersTokenLogsInAsPhone) {
  // IsSuccess takes 600024 as well as 600000.
  Plugin.AnswerWith(Request::CheckEnvironment, "600024");
  Start();
  EXPECT_TRUE(OneKeyAuth::IsSupported());
  Sdk->OneKeyAuth->Initialize();
  const auto state = Await(Sdk->Login(Type::Phone).ToTask()).Unwrap();

  // The key is sent once and the page preloaded once, although Initialize is called again after
  // the start. The timeouts of three seconds arrive as 3000 milliseconds.
  EXPECT_THAT(PluginCalls(), ElementsAre(R"(setAuthSDKInfo("plug-in-key", true))", "checkEnvAvailableWithAuthType()",
                                         "accelerateLoginPage(3000)", "checkEnvAvailableWithAuthType()",
                                         "getLoginTokenWithTimeout(3000)"));
  EXPECT_EQ(Server.LastRequest("/UserAuth/PNVSLogin").Text(), R"({"loginType":"OneKey","credential":"carrier-token"})");
  EXPECT_EQ(state.Session.LoginBy, Type::Phone);
  EXPECT_EQ(LoginEvents.at(0).Unwrap(), (AccountSuccessResult{Type::Phone, false, true}));
  EXPECT_FALSE(Log.Contains(kToken) || Log.Contains("plug-in-key"));
}

TEST_F(OneKeyTest, AKeyThatWasRefusedAtStartUpIsSentAgainForTheLogin) {
  Plugin.AnswerWith(Request::SetAuthInfo, "600017");
  Start();
  // The refused key ends the start-up at its first call, with no check of the device and no
  // preload after it.
  EXPECT_EQ(PluginCalls().size(), 1u);
  EXPECT_FALSE(Await(Sdk->OneKeyAuth->PrepareLogin().ToTask()) || OneKeyAuth::IsSupported());
  Plugin.AnswerWith(Request::SetAuthInfo, "600000");
  EXPECT_TRUE(Await(Sdk->Login(Type::Phone).ToTask()).IsOk());
}

TEST_F(OneKeyTest, CancellingOrSilenceEndsTheLoginWithoutTheWindow) {
  Start();
  Plugin.AnswerWith(Request::GetToken, "700010");
  EXPECT_EQ(Await(Sdk->Login(Type::Phone).ToTask()).Error.Error, LoginErrorCode::NativeClientCancel);

  Plugin.StaySilent(Request::GetToken);
  const auto login = Sdk->Login(Type::Phone).ToTask();
  // The login must have set its timer before the clock moves, or the four seconds would pass
  // without counting towards it. The timer outlasts the three seconds that the plug-in is given.
  RunUntil([&] { return TestClock.HasTimerIn(4s); });
  Step(4s);
  EXPECT_EQ(Await(login).Error.Error, LoginErrorCode::NativeClientCancel);
  // A late answer, even a successful one, must not revive a login that has ended.
  Plugin.Send(Request::GetToken, "600000");
  Step();
  EXPECT_FALSE(IsLoginViewShown() || IsLoading() || Log.Contains("LoginByCredential Start"));
  EXPECT_TRUE(Toasts.empty() && LoginEvents.empty());
}

TEST_F(OneKeyTest, ChoosingAnotherWayOpensTheWindowQuietly) {
  Start();
  Plugin.AnswerWith(Request::GetToken, "700001");
  ExpectTheWindow();
  EXPECT_THAT(Toasts, IsEmpty());
}

TEST_F(OneKeyTest, AMissingPlugInOpensTheWindowQuietly) {
  // Has to come before Start, so that the bridge finds no class from the beginning.
  JavaSide->RemoveClass(std::string(host::OneKeyPlugin::kClassName));
  Start();
  ExpectTheWindow();
  EXPECT_THAT(Toasts, IsEmpty());
}

TEST_F(OneKeyTest, AServiceRefusalIsReportedBeforeTheWindowOpens) {
  Start();
  Server.ReplyWith("/UserAuth/PNVSLogin", host::StudioReply::ServiceError(429, "slow down"));
  ExpectTheWindow();
  // Here the player is told, unlike in the two tests above, and the event carries the service's
  // own code and message.
  EXPECT_EQ(Toasts.size(), 1u);
  EXPECT_EQ(LoginEvents.at(0).Error.Error,
            (AccountFailResult{.SdkType = Type::Phone, .ErrCode = 429, .ErrMsg = "slow down"}));
}

TEST_F(OneKeyTest, OverlappingRequestsOutlastStrayMessagesAndShareOneAnswer) {
  Start();
  Plugin.StaySilent(Request::GetToken);
  const auto first = OneKeyBridge::GetLoginTokenWithTimeout(3);
  const auto second = OneKeyBridge::GetLoginTokenWithTimeout(3);
  // In turn: a kind out of range, JSON without its closing brace, an empty message, and a valid
  // answer of a kind that nobody waits for. The second holds the token, which must not reach the
  // log along with the parse error.
  for (const char* stray : {R"({"type":5})", R"({"type":4,"token":"carrier-token")", "", R"({"type":2})"}) {
    Scene::PostMessage("OneKeyBridge", "recvAuthResult", stray);
  }
  Step();
  EXPECT_FALSE(first.IsDone() || second.IsDone() || Log.Contains(kToken));

  Plugin.Send(Request::GetToken, "600000");
  EXPECT_EQ(Await(first).Token, kToken);
  EXPECT_EQ(Await(second).Token, kToken);
}

}  // namespace
}  // namespace quillmoor::accounts
