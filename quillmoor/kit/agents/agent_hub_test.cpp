/*
 * Runs a hub against a scripted activity and Java side, from creating and linking its agents to
 * its destruction and the making of the next one. A test fills Config first, because CreateHub
 * makes the agents from it at once. Activity.CreateAgents then plays the Android side, and the
 * next Step lets the hub link and initialise. Tests that are not about linking use StartHub
 * instead. Messages sent through Activity also need a Step before their effects can be checked.
 */
#include "quillmoor/kit/agents/agent_hub.h"

#include "quillmoor/platform/engine/scene.h"
#include "quillmoor/platform/json/value.h"
#include "testing/kit/hub_fixture.h"

namespace quillmoor::kit {
namespace {

using enum AndroidAgentType;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

class AgentHubTest : public test::HubFixture {
 protected:
  static std::vector<std::string> ChildNames() {
    std::vector<std::string> names;
    for (const auto* child : Hub().Object().Children()) names.push_back(child->Name());
    return names;
  }

  // Needs at least one recorded call of the method, with at least one argument, as back() has
  // nothing to return otherwise.
  std::string LastArgumentOf(std::string_view method) {
    return JavaSide->Calls(method).back().Args.back().As<std::string>();
  }
};

TEST_F(AgentHubTest, LinksItsAgentsOnceTheAndroidSideHasMadeThemAndWaitsForEveryAccountSdk) {
  // One agent has a parameter and the other no parameter list at all, which gives the two texts of
  // callLinkAgent below: a JSON object and an empty string.
  test::AddAccountAgent(Config, UniversalSdkType::TapTap, TapTapAccount).sdkParams->emplace_back("a", "1");
  test::AddAccountAgent(Config, UniversalSdkType::Oppo, OppoAccount).sdkParams.reset();
  auto& hub = CreateHub();
  // Nothing is configured for ads or specials, yet each kind gets an Empty agent, so Ad() and
  // Special() have something to return.
  EXPECT_THAT(ChildNames(),
              ElementsAre("AndroidAccountAgent_0", "AndroidAccountAgent_1", "EmptyAdAgent_0", "EmptySpecialAgent_0"));
  EXPECT_THAT(JavaSide->CallTexts(), IsEmpty());

  JavaSide->Activity().Returns("callInitSdk", {});
  Activity.CreateAgents(Config.Distro.BuildConfig);
  Step();
  EXPECT_THAT(JavaSide->CallTexts(),
              ElementsAre(R"(getUnlinkAgent("com.quillmoor.sdk.agent.TapTapAccountAgent"))",
                          "callLinkAgent(\"AgentHub/AndroidAccountAgent_0\", \"{\n  \"a\": \"1\"\n}\")",
                          R"(getUnlinkAgent("com.quillmoor.sdk.agent.OppoAccountAgent"))",
                          R"(callLinkAgent("AgentHub/AndroidAccountAgent_1", ""))", "callInitSdk()"));

  // Checked before each message: with two account agents, the first success must still leave
  // Inited false.
  for (const auto agent : {TapTapAccount, OppoAccount}) {
    EXPECT_FALSE(hub.Inited());
    Activity.Agent(agent).Send("recvSdkInitSuccess");
    Step();
  }
  EXPECT_TRUE(hub.Inited());
  EXPECT_EQ(hub.GetAccountAgent(UniversalSdkType::Oppo)->Object().Name(), "AndroidAccountAgent_1");
  EXPECT_EQ(hub.GetAccountAgent(UniversalSdkType::Vivo), nullptr);
}

TEST_F(AgentHubTest, BrokenAgentsDoNotKeepTheOthersFromLinking) {
  test::AddAccountAgent(Config, UniversalSdkType::Steam, None, EngineAccountAgent::SteamAccountAgent);
  Config.Distro.BuildConfig.accountAgentConfigs.push_back(nullptr);
  test::AddAdAgent(Config, ZuvezUveAd, EngineAdAgent::ZuvezUveAdAgent);
  test::AddAdAgent(Config, OppoAd).androidAgentInfo.reset();
  test::AddSpecialAgent(Config, OppoSpecial);
  auto& hub = CreateHub();
  Activity.CreateAgents(Config.Distro.BuildConfig);
  // Has to come before the Step, in which the hub looks for the Java halves; the engine's ad agent
  // then finds none.
  Activity.RemoveAgent(ZuvezUveAd);
  Step();

  // All these are logged by the end of the Step, so the last line does not stem from the
  // callIsAdReady further down.
  EXPECT_THAT(
      Log.Lines(LogLevel::Error),
      ElementsAre("Cannot Find Type Kestrix.Agent.SteamAccountAgent",
                  "Class Not Fount: Kestrix.Agent.SteamAccountAgent", "Try Create BaseAccountAgent with null config",
                  "ZuvezUveAdAgent_0 Link Failed : AndroidAgent is Null!",
                  "ZuvezUveAdAgent's AndroidAgent not linked, but still try to access it. "));
  EXPECT_TRUE(hub.Special().Linked());
  EXPECT_EQ(JavaSide->Calls("callInitSdk").size(), 1);
  EXPECT_FALSE(hub.Ad().callIsAdReady("Reward"));
  // Both account configs failed, and a kind that was configured gets no Empty agent in their
  // place.
  EXPECT_EQ(test::KindThrownBy([&] { hub.Account(); }), ErrorKind::InvalidOperation);
}

TEST_F(AgentHubTest, SurvivesSceneLoadsAndIsMadeAnewAfterItsDestruction) {
  test::AddAccountAgent(Config, UniversalSdkType::Oppo, OppoAccount);
  const Weak hub(&StartHub());
  // Both tokens are taken while the hub is alive and enabled. A stop_token shares the state of its
  // source, so it can still be read after the hub is gone.
  const auto alive = hub->UntilDestroyed();
  const auto running = hub->UntilDisabled();
  int destroyed = 0;
  const auto watching = AgentHub::doDestroy().Subscribe([&] { ++destroyed; });

  Scene::Load();
  Step();
  hub->SetEnabled(false);
  EXPECT_TRUE(running.stop_requested());
  EXPECT_FALSE(alive.stop_requested());

  hub->Object().DestroyNow();
  EXPECT_TRUE(alive.stop_requested());
  EXPECT_EQ(destroyed, 1);
  EXPECT_EQ(AgentHub::Existing(), nullptr);
  EXPECT_FALSE(Hub().Account().Linked());
  EXPECT_FALSE(Hub().Inited());
}

TEST_F(AgentHubTest, RoleCallsStoreWhatIsGivenAndSendTheWholeUserInfo) {
  auto& hub = StartHub();
  hub.userInfo.SetUserId("1001");
  hub.callEnterServer("1", "S1");
  hub.callEnterGame("12", "英\"雄", "r1");
  // An empty level is not stored, so the "12" from callEnterGame is sent again.
  hub.callRoleLevelUp("");
  EXPECT_EQ(LastArgumentOf("callRoleLevelUp"), R"({
  "ServerId": "1",
  "ServerName": "S1",
  "RoleId": "r1",
  "RoleName": "英\"雄",
  "RoleLevel": "12",
  "UserId": "1001",
  "UserName": null,
  "ThirdPartyUserId": null,
  "Extra": null
})");

  // Without a channel to ask, a logout is over at once.
  hub.Account().callLogout("");
  hub.callCreateRole("r2", "Bo");
  const auto sent = json::Parse(LastArgumentOf("callCreateRole"));
  EXPECT_EQ(sent["RoleId"], "r2");
  EXPECT_TRUE(sent["UserId"].IsNull());
}

TEST_F(AgentHubTest, MessagesOfTheActivityRaiseTheirEvents) {
  auto& callback = StartHub().Callback();
  for (const auto& [message, event] : {std::pair("recvAudioFocusResult", &callback.onAudioFocus),
                                       {"recvDisAgreePrivacy", &callback.onDisAgreePrivacy},
                                       {"recvCancelUpdate", &callback.onCancelUpdate},
                                       {"recvConfigurationChanged", &callback.onConfigurationChanged}}) {
    // Fresh for each message, so a message that raises another's event leaves it empty and fails.
    std::string heard;
    const auto listening = event->Subscribe([&](const std::string& text) { heard = text; });
    Activity.Send(message, "extra");
    Step();
    EXPECT_EQ(heard, "extra") << message;
  }
}

TEST_F(AgentHubTest, AWorkerStaysAttachedThroughNestedCallsAndIsDetachedAfterAFailure) {
  StartHub();
  EXPECT_FALSE(AgentHub::TryAttachCurrentThreadToJvm());
  const auto work = [] {
    // The nested call finds the thread attached already and must leave it so, or the toast after
    // it would run detached.
    AgentHub::CallJNIWithSafeThread({});
    Java::CurrentActivity().Call("toast", "hi");
    throw Error(ErrorKind::Io, "lost");
  };
  std::jthread([&] {
    EXPECT_EQ(test::KindThrownBy([&] { AgentHub::CallJNIWithSafeThread(work); }), ErrorKind::Io);
  }).join();
  EXPECT_EQ(JavaSide->AttachedThreads(), 0);
}

TEST_F(AgentHubTest, TheDispatcherRunsABatchInOrderAndLeavesWhatItQueuesForTheNextFrame) {
  auto& dispatcher = StartHub().QuillmoorMainThreadDispatcher();
  std::string ran;
  std::jthread([&] {
    // Queues 'c' only while the batch is running. The Step thus gives "ab", and a later frame adds
    // the 'c', although this action was first in line.
    dispatcher.ExecuteUpdate([&] { dispatcher.ExecuteUpdate([&] { ran += 'c'; }); });
    dispatcher.ExecuteUpdate([&] { ran += 'a'; });
    dispatcher.ExecuteUpdate({});
    dispatcher.ExecuteUpdate([] { throw Error(ErrorKind::General, "slipped"); });
    dispatcher.ExecuteUpdate([&] { ran += 'b'; });
  }).join();
  Step();
  EXPECT_EQ(ran, "ab");
  StepFrames(3);
  EXPECT_EQ(ran, "abc");
  EXPECT_EQ(Log.Count("slipped"), 1);
}

}  // namespace
}  // namespace quillmoor::kit
