/*
 * Tests the account, ad, special and native agents through a hub whose Java side, or Apple client,
 * is scripted. Each test sets up Config and then calls Start, which records the account events in
 * Heard and clears the Java calls made so far. From there it checks two directions: requests show
 * up in JavaSide's calls, and answers show up in Heard. Answers arrive only as frames pass, so
 * Receive and Ask step the engine before a test looks at Heard.
 */
#include "host/android/apple_sign_in.h"
#include "quillmoor/kit/agents/ios_account_agent.h"
#include "quillmoor/kit/agents/native_agent.h"
#include "quillmoor/kit/storage/crypt_util.h"
#include "quillmoor/platform/engine/preferences.h"
#include "quillmoor/platform/engine/scene.h"
#include "quillmoor/platform/json/value.h"
#include "testing/kit/hub_fixture.h"

namespace quillmoor::kit {
namespace {

using namespace std::chrono_literals;
using enum AndroidAgentType;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

class ChannelAgentsTest : public test::HubFixture {
 protected:
  // Starts the hub, and from then on notes the events of its account agents and the calls of the Java side.
  void Start() {
    auto& callback = StartHub().Callback();
    callback.onLogin.Add([this](auto& text, auto&) { Heard.push_back("login " + text); });
    callback.onLoginFail.Add([this](auto& error, auto&) { Heard.push_back(error.errorCode + " " + error.message); });
    callback.onLogout.Add([this](auto&) { Heard.push_back("logout"); });
    callback.onSwitchUser.Add([this](auto& text, auto&) { Heard.push_back("switch " + text); });
    callback.onRealNameResult.Add([this](auto& status, auto& uid, auto&) { Heard.push_back(status + " for " + uid); });
    callback.onSdkAccountIsNull.Add([this](auto&) { Heard.push_back("no account"); });
    // Linking and initialising make Java calls too. Dropping them here lets the tests compare
    // CallTexts as a whole.
    JavaSide->ForgetCalls();
  }

  void Receive(AndroidAgentType from, const std::string& message, const std::string& text = "") {
    Activity.Agent(from).Send(message, text);
    StepFrames(2);
  }

  // Holds its own copy of the text, as the agent may run it long after this call. Each run adds an
  // entry, so a callback that runs twice shows in Heard.
  std::function<void()> Noting(std::string what) {
    return [this, what] { Heard.push_back(what); };
  }

  std::vector<std::string> Heard;
};

TEST_F(ChannelAgentsTest, AnAndroidAccountAgentForwardsRequestsAndRaisesTheAnswers) {
  test::AddAccountAgent(Config, UniversalSdkType::Oppo, OppoAccount);
  Start();
  auto& agent = Hub().Account();
  agent.uid = "u1";
  Hub().userInfo.SetUserId("1001");

  // The Java side is told its answer before each login: the first is refused, the second accepted.
  // Neither answer is heard until frames pass, which is why Heard is still empty after all the
  // calls.
  Activity.Agent(OppoAccount).RefuseLogins("closed");
  agent.callLogin("x");
  Activity.Agent(OppoAccount).AcceptLogins("{}");
  agent.InvokeSdkMethod("callLogin", "y");
  agent.InvokeSdkMethod("callPizza", "");
  // The text is dropped: Java gets the call without an argument. callLoginConfirmSuccess likewise
  // sends the user info in place of its "ok".
  agent.callShowAccountSetting("not sent");
  agent.callLoginConfirmSuccess("ok");
  agent.callLogout("");
  EXPECT_THAT(Heard, IsEmpty());
  Receive(OppoAccount, "recvSwitchUser", "other");
  // The message carries only the status. The "u1" in "adult for u1" is the uid set on the agent
  // above.
  Receive(OppoAccount, "recvRealNameResult", "adult");

  EXPECT_THAT(JavaSide->CallTexts(), ElementsAre(R"(callLogin("x"))", R"(callLogin("y"))", "callShowAccountSetting()",
                                                 HasSubstr(R"("UserId": "1001")"), R"(callLogout(""))"));
  EXPECT_THAT(Heard, ElementsAre("DefaultError closed", "login {}", "logout", "switch other", "adult for u1"));
  EXPECT_EQ(Hub().userInfo.GetUserId(), "");
  EXPECT_THAT(Log.Lines(LogLevel::Error), ElementsAre("Method not found : callPizza in AndroidAccountAgent"));
}

TEST_F(ChannelAgentsTest, ThePublishersLoginFillsTheUserInfoAndKeepsItsDetailOutOfTheLog) {
  test::AddAccountAgent(Config, UniversalSdkType::ZuvezUve, ZuvezUveAccount, EngineAccountAgent::ZuvezUveAccountAgent);
  Start();
  const auto& info = Hub().userInfo;

  // The ids change places: ChannelUid becomes the user id, and UserId, here a number, becomes the
  // third-party id as the text "7".
  Receive(ZuvezUveAccount, "recvLogin", R"({"UserId":7,"ChannelUid":"c1","SdkLoginDetail":"secret","ChannelId":23})");
  EXPECT_EQ(info.GetUserId(), "c1");
  EXPECT_EQ(info.GetThirdPartyUserId(), "7");
  EXPECT_THAT(info.ToString(), HasSubstr(R"("Extra": "secret")"));
  EXPECT_TRUE(Log.Contains("setExtra***"));

  Heard.clear();
  // With an empty UserId the ChannelUid is still taken over, giving "c2", but the detail is not,
  // so Extra stays "secret" instead of becoming "other". The message after it is no JSON object,
  // and still raises the login with its text unchanged.
  Receive(ZuvezUveAccount, "recvLogin", R"({"UserId":"","ChannelUid":"c2","SdkLoginDetail":"other","ChannelId":"2"})");
  Receive(ZuvezUveAccount, "recvLogin", R"(["secret"])");
  EXPECT_THAT(Heard, ElementsAre(HasSubstr("c2"), "no account", R"(login ["secret"])"));
  EXPECT_EQ(info.GetUserId(), "c2");
  EXPECT_EQ(info.GetExtra(), "secret");
  EXPECT_EQ(Log.Count("UserInfo = "), 2);
  EXPECT_FALSE(Log.Contains("secret"));
}

TEST_F(ChannelAgentsTest, AnAdRunsEachCallbackOnceAndDropsItsFailureCallbackWhenItCompletes) {
  // The show below asks for "Reward Video" and gets id1, so names match regardless of case and
  // spaces.
  test::AddAdAgent(Config, OppoAd).ads = {{.adType = AdType::Banner, .adName = "rewardvideo", .adId = "id1"}};
  Start();
  // Scripted so that the Java side does not play the ad to its end by itself; the test sends the
  // outcomes by hand.
  Activity.Agent(OppoAd).Script().Returns("callShowAd", {});
  auto& agent = Hub().Ad();

  agent.callShowAd("Reward Video", Noting("complete"), Noting("fail"));
  // The empty callbacks given here do not displace those of the first show: "complete" is still
  // heard.
  agent.callShowAd("Reward Video", {}, {}, Noting("close"));
  EXPECT_EQ(JavaSide->CallTexts().back(), R"(callShowAd("id1", "Banner"))");
  agent.recvAdComplete("ignored");
  EXPECT_THAT(Heard, IsEmpty());
  // The failure stays silent because the completion before it dropped its callback, and the second
  // close finds its callback already used up.
  for (const auto* message : {"recvAdComplete", "recvAdFail", "recvAdClose", "recvAdClose"}) Receive(OppoAd, message);
  EXPECT_THAT(Heard, ElementsAre("complete", "close"));
}

TEST_F(ChannelAgentsTest, AnAdThatIsNotReadyIsLoadedAtMostOnceASecond) {
  test::AddAdAgent(Config, OppoAd);
  Start();
  Step();
  Activity.Agent(OppoAd).Script().Returns("callIsAdReady", false);
  // Asks for an ad that is not ready, then gives the number of loads so far. The first ask loads,
  // one 1020 ms later loads again, and one right after that does not. "not ready" is heard all
  // three times, whether or not a load went out.
  const auto loadsAfterAsking = [&] {
    EXPECT_FALSE(Hub().Ad().callShowAdOrLoad("Unknown", {}, Noting("not ready")));
    return JavaSide->Calls("callLoadAd").size();
  };

  EXPECT_EQ(loadsAfterAsking(), 1);
  RunFor(1020ms);
  EXPECT_EQ(loadsAfterAsking(), 2);
  EXPECT_EQ(loadsAfterAsking(), 2);
  EXPECT_EQ(Heard.size(), 3);
  // A name that is not configured is still loaded, with an empty id and the type RewardVideo.
  EXPECT_EQ(JavaSide->Calls("callLoadAd")[0].ToString(), R"(callLoadAd("", "RewardVideo"))");
  EXPECT_TRUE(Log.Contains("Can't  find ad by Name : Unknown"));

  Hub().Ad().callSetAdPersonalized("1");
  EXPECT_EQ(JavaSide->CallTexts().back(), "callSetAdPersonalized(false)");
}

TEST_F(ChannelAgentsTest, ThePublishersAdsAreThoseOfItsSubChannel) {
  test::AddAdAgent(Config, ZuvezUveAd, EngineAdAgent::ZuvezUveAdAgent).ads = {{.adName = "Reward_OPPO", .adId = "o"},
                                                                              {.adName = "Reward_xiaomi", .adId = "x"}};
  Start();
  auto& agent = Hub().Ad();
  auto& java = Activity.Agent(ZuvezUveAd).Script();

  // The sub-channel is read as a number, so a text that is none throws before anything is loaded.
  java.Returns("callGetChannelId", "soon");
  EXPECT_EQ(test::KindThrownBy([&] { agent.callLoadAllAd(); }), ErrorKind::Format);

  // With "16" the entry ending in _xiaomi is kept and the _OPPO one left out. The suffix need not
  // be given when showing: "Reward" below finds "Reward_xiaomi" and its id "x".
  java.Returns("callGetChannelId", "16");
  agent.callLoadAllAd();
  EXPECT_EQ(json::Parse(JavaSide->Calls("callLoadAllAd").at(0).Args.at(0).As<std::string>()).ToString(),
            R"([{"adType":"RewardVideo","adName":"Reward_xiaomi","adId":"x","sceneId":null}])");

  JavaSide->ForgetCalls();
  agent.callSetAdPersonalized("1");
  agent.callShowAd("Reward", Noting("complete"));
  StepFrames(2);
  EXPECT_THAT(JavaSide->CallTexts(), ElementsAre("callSetAdPersonalized(1)", R"(callShowAd("x", "RewardVideo"))"));
  EXPECT_EQ(agent.curAdName, "Reward_xiaomi");
  EXPECT_THAT(Heard, ElementsAre("complete"));
}

TEST_F(ChannelAgentsTest, TheStoresAgentAndANativeAgentPassOnTheirMessages) {
  test::AddSpecialAgent(Config, TapTapSpecial, EngineSpecialAgent::TapTapSpecialAgent);
  Start();
  for (auto* event : {&Hub().Callback().onCancelUpdate, &Hub().Callback().onDetectScreenShot}) {
    event->Add([this](auto& text) { Heard.push_back(text); });
  }
  // Created without a name, yet reachable below as BaseNativeAgent_0, so the agent names its
  // object itself.
  SceneObject::Create("", &Hub().Object()).AddComponent<BaseNativeAgent>();

  Scene::PostMessage("AgentHub/BaseNativeAgent_0", "recvDetectScreenShot", "shot.png");
  Scene::PostMessage("AgentHub/BaseNativeAgent_0", "recvConfirmExit", "");
  Receive(TapTapSpecial, "recvCancelUpdate", "later");
  EXPECT_THAT(Heard, ElementsAre("shot.png", "later"));
  EXPECT_TRUE(App::QuitRequested());
}

class AppleAgentTest : public ChannelAgentsTest {
 protected:
  // Done in the constructor, as the config must be complete before Start makes the agents. The
  // package name goes into the nonce.
  AppleAgentTest() {
    Config.Distro.BuildConfig.packageName = "com.game";
    test::AddAccountAgent(Config, UniversalSdkType::Apple, None, EngineAccountAgent::IOSAccountAgent);
  }

  void Ask(std::string_view operation, const std::string& text = "") {
    Hub().Account().InvokeSdkMethod(operation, text);
    StepFrames(2);
  }

  static std::string StoredUser() { return Preferences::GetString("AppleUserId"); }
};

TEST_F(AppleAgentTest, SignsInAndRemembersTheUserUntilTheCredentialIsRevoked) {
  // Must precede Start: the agent asks for its client once, in Init.
  const auto apple = host::AppleSignIn::Install();
  Start();
  // Only the milliseconds within the second enter the nonce: 1700000000042 % 1000 is 42, hence
  // "42com.game:1.0".
  TestClock.SetUtcNow(std::chrono::system_clock::time_point(1'700'000'000'042ms));
  apple->NextError = {.Code = 1001, .LocalizedDescription = "closed"};
  Ask("callLogin");
  EXPECT_EQ(apple->Requests.at(0).Nonce, CryptUtil::GetMD5("42com.game:1.0"));
  EXPECT_TRUE(apple->Requests.at(0).IncludeEmail);
  EXPECT_EQ(StoredUser(), "");

  // A failed quick login falls back to the dialog.
  apple->NextError = {.Code = 1004};
  Ask("AttemptQuickLogin");
  EXPECT_THAT(Heard, ElementsAre("1001 closed", HasSubstr(R"("identityToken": "apple-token-1")")));
  EXPECT_EQ(StoredUser(), "apple-user-1");

  apple->Revoke.Raise("gone");
  Step();
  EXPECT_EQ(StoredUser(), "");
}

TEST_F(AppleAgentTest, TheCredentialStateDecidesWhetherTheUserIsKept) {
  using enum AppleCredentialState;
  const auto apple = host::AppleSignIn::Install();
  Start();
  // Heard ends up with three entries for the four states, as Transferred raises no event and keeps
  // the stored user.
  for (const auto& [state, kept] : {std::pair(Revoked, ""), {Authorized, "a"}, {NotFound, ""}, {Transferred, "a"}}) {
    Preferences::SetString("AppleUserId", "a");
    apple->State = state;
    Ask("CheckCredentialStatusForUserId", "a");
    EXPECT_EQ(StoredUser(), kept);
  }
  apple->NextError = {.Code = -7, .LocalizedFailureReason = "offline"};
  Ask("CheckCredentialStatusForUserId", "a");
  EXPECT_THAT(Heard, ElementsAre("0 Revoked", HasSubstr(R"("uid": "a")"), "2 NotFound", "-7 offline"));
}

TEST_F(AppleAgentTest, AnUnsupportedPlatformStillAnswersALogin) {
  Start();
  EXPECT_TRUE(Hub().Inited());
  Ask("callLogin");
  EXPECT_THAT(Heard, ElementsAre("1000 当前平台不支持apple登录"));
}

TEST(SdkCallbackTest, AHookMayClearItself) {
  SdkCallback callback;
  std::vector<std::string> shown;
  // The hook destroys its own closure and then reads a capture, which works only if the caller
  // runs a callable that outlives the assignment. Forty characters exceed the inline buffer of the
  // usual std::string, so the text lives on the heap.
  callback.showUmpPrivacyForm = [&, form = std::string(40, 'x')] {
    callback.showUmpPrivacyForm = nullptr;
    shown.push_back(form);
  };
  callback.ShowUmpPrivacyForm();
  callback.ShowUmpPrivacyForm();
  EXPECT_THAT(shown, ElementsAre(std::string(40, 'x')));
  EXPECT_FALSE(callback.IsUmpFormRequired());
}

TEST(ParamLoginTest, PrintsNeitherItsTokenNorEmptyFields) {
  EXPECT_EQ((ParamLogin{.name = "", .token = "t", .uid = "u1"}).ToString(), "ParamLogin uid:u1");
}

}  // namespace
}  // namespace quillmoor::kit
