/*
 * Runs a whole chat client against a scripted service and broker, and checks its states, its
 * stored rows, its events and its log. A test changes the service's book of users and groups, then
 * connects, pulls or drops the broker. The client works on workers, so each outcome is awaited
 * before it is checked. The last test covers the queue to the main thread.
 */
#include <thread>

#include "quillmoor/im/api/engine_helper.h"
#include "testing/im/chat_fixture.h"

namespace quillmoor::im {
namespace {

using host::ChatRelation;
using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::IsEmpty;
using testing::Pair;
using enum IMClientState;

// Both Initialize and the catch-up after a reconnection ask for this path, so a canned refusal or
// a held reply here stops either of them midway.
constexpr const char* kGroupsPath = "/im/Group/ListMyGroups";

class IMClientControllerTest : public test::ChatFixture {
 protected:
  // Follows the state before a test connects, so the journal has the first Disconnected too.
  IMClientControllerTest() {
    States.Follow(Client->OnClientStateChanged, "is", [](IMClientState state) { return EnumName(state); });
  }

  // Waits for the pulls as well, since the client can be Connected while the pull that it started
  // still runs.
  void Reconnect() {
    ReportBrokerDrop();
    ReportBrokerReturn();
    RunUntil([&] { return Client->State() == Connected; });
    AwaitPulls();
  }

  // Work in flight holds the client.
  void AwaitIdle() {
    RunUntil([&] { return Client.use_count() == 1; });
  }

  test::Journal States;
};

TEST_F(IMClientControllerTest, ConnectingOnAnotherThreadSaysItIsMainThreadOnly) {
  std::string failure;
  // An exception that left the thread's function would end the process, so it is caught there and
  // only its text is kept. The join makes sure that the text is written before it is read.
  std::thread([&] {
    try {
      IMClientController::ConnectAsUser({Http, Server.Url("/"), Messaging, kMe});
    } catch (const std::exception& error) {
      failure = error.what();
    }
  }).join();
  EXPECT_THAT(failure, testing::HasSubstr("IMClientController::ConnectAsUser is main thread only"));
}

TEST_F(IMClientControllerTest, InitializeTellsItsOutcomeThroughTheState) {
  Chat.SetText("keyed_hello", "Hello");
  Chat.SetText("app_42", "X");
  EXPECT_EQ(Client->GetGameName(42), "app_42");
  EXPECT_EQ(Client->KeyedMessages(), nullptr);

  // The first attempt is refused with code 10302, which gives NotRegistered and no error in the
  // log. The second gets a reply without the texts, which is logged once and gives
  // InitializationFailed. The third connects.
  Server.ReplyWith(kGroupsPath, host::StudioReply::ServiceError(10302, "who?", 401));
  Await(Client->Initialize());
  AwaitPulls();
  EXPECT_THAT(Log.Lines(LogLevel::Error), IsEmpty());
  Server.ReplyWith("/im/Meta/FetchLocalizations", host::StudioReply::Json(json::Object{}));
  Await(Client->Initialize());
  EXPECT_EQ(Log.Count("Failed to initialize IMClientController: ", LogLevel::Error), 1);
  Connect();

  // Each attempt disconnects first, so three attempts give six entries, a Disconnected before each
  // outcome.
  EXPECT_THAT(States.Take(), ElementsAre("is Disconnected", "is NotRegistered", "is Disconnected",
                                         "is InitializationFailed", "is Disconnected", "is Connected"));
  EXPECT_EQ(Client->GetGameName(42), "X");
  EXPECT_THAT(*Client->KeyedMessages(), ElementsAre(Pair("hello", "Hello")));
  EXPECT_EQ(Client->Settings()->MaxFriendOrBlacklistCount, 2000);
}

TEST_F(IMClientControllerTest, OfOverlappingCallsTheLatestDecides) {
  Await(WhenAll(std::vector{Client->Initialize(), Client->Initialize()}));
  EXPECT_EQ(Client->State(), Connected);
  // Two calls overlapped, yet one subscription remains; a second would handle each drop twice.
  EXPECT_EQ(Messaging->OnDisConnect.Count(), 1u);

  // The hold catches Initialize while it loads. Disconnect then overtakes it, so the released
  // reply must not connect the client, and the store must stay closed, which the refused deletion
  // shows.
  auto hold = Server.Hold(kGroupsPath);
  const auto initializing = Client->Initialize();
  RunUntil([&] { return hold.Arrived() == 1; });
  Await(Client->Disconnect());
  hold.Release();
  Await(initializing);
  EXPECT_EQ(Client->State(), Disconnected);
  EXPECT_TRUE(Messaging->OnDisConnect.Empty());
  EXPECT_EQ(MessageOf(AwaitFailure(Messages().DeleteMessagesFromUser(kFriend))),
            "Call InitializeAsync before using DBManager.");
}

TEST_F(IMClientControllerTest, InitializeDeletesTheConversationsOfStrangersAndOfUnlistedGroups) {
  // The quote, the bracket and the dashes have a meaning in SQL, yet the id must be stored,
  // compared and deleted as plain text.
  const std::string hostile = "x'); --";
  Connect();
  for (const auto peer : {6, 7, 8}) Chat.AddProfile(peer, "Peer");
  Chat.SetRelation(6, kMe, ChatRelation::Blocked);
  Chat.SetRelation(kMe, 7, ChatRelation::AskedByPeer);
  Chat.SetRelation(kMe, 8, ChatRelation::Blocked);
  for (const auto peer : {6, 7, 8, 9}) Chat.Send(peer, kMe, "hi");
  for (const auto& id : {std::string("a"), hostile}) {
    Chat.PutGroup({.Id = id, .Members = {5, 9}});
    Chat.SendToGroup(kFriend, id, "hi");
  }
  Pull();
  Chat.PutGroup({.Id = hostile, .Members = {9}});

  NewClient();
  const test::Journal events;
  events.Follow(Messages().OnConversationDeleted, "deleted", [](auto conversation) { return conversation->Id; });
  Connect();
  EXPECT_THAT(events.Take(), ElementsAre("deleted 5-7", "deleted g:" + hostile));
  EXPECT_THAT(Sql("SELECT ConversationId FROM MessageModel ORDER BY Id"), ElementsAre("5-6", "5-8", "5-9", "g:a"));
  // Four messages from peers and two to groups took the cursor to 6. It stays there when
  // conversations are deleted, so the next pull does not bring them back.
  EXPECT_THAT(Sql("SELECT MessageCursor FROM IMMeta"), ElementsAre("6"));
  EXPECT_EQ(Messages().GetConversation("g:a")->RemoteUserId, -1);
}

TEST_F(IMClientControllerTest, InitializeKeepsTheConversationsOfEachRelationThatLasts) {
  struct Peer {
    std::int64_t Id;
    ChatRelation Relation;
    bool Kept;
  };
  // Pruning reads the contacts without the own profile, so the conversation with oneself goes too.
  const Peer peers[] = {{kMe, ChatRelation::Self, false},
                        {kFriend, ChatRelation::Friend, true},
                        {11, ChatRelation::Following, true},
                        {12, ChatRelation::RequestsBlocked, true},
                        {13, ChatRelation::RequestsBlockedByPeer, true},
                        {14, ChatRelation::Blocked, true},
                        {15, ChatRelation::BlockedByPeer, true},
                        {16, ChatRelation::Asked, false}};
  Connect();
  std::vector<std::string> kept;
  for (const auto& peer : peers) {
    Chat.AddProfile(peer.Id, "Peer");
    Chat.SetRelation(kMe, peer.Id, peer.Relation);
    Chat.Send(peer.Id, kMe, "hi");
    if (peer.Kept) kept.push_back(fmt::format("{}-{}", kMe, peer.Id));
  }
  Pull();

  NewClient();
  Connect();
  EXPECT_THAT(Sql("SELECT ConversationId FROM MessageModel ORDER BY Id"), ElementsAreArray(kept));
}

TEST_F(IMClientControllerTest, MessagesOfAGroupJoinedWhileOfflineSurviveReconnections) {
  Connect();
  Chat.PutGroup({.Id = "b", .Members = {5, 9}});
  Chat.SendToGroup(kFriend, "b", "welcome");
  Reconnect();
  Reconnect();
  // One message in all, and one unread. The second reconnection finds it already stored, and must
  // neither count it again nor drop the conversation.
  EXPECT_THAT(Counts("g:b"), Pair(1, 1));
}

TEST_F(IMClientControllerTest, AReconnectionThatIsOvertakenNeitherPullsNorConnects) {
  const std::function<void()> interruptions[] = {[&] { ReportBrokerDrop(); }, [&] { Await(Client->Disconnect()); }};
  for (const auto& interrupt : interruptions) {
    Connect();
    Server.ClearRequests();
    auto hold = Server.Hold(kGroupsPath);
    ReportBrokerDrop();
    ReportBrokerReturn();
    RunUntil([&] { return hold.Arrived() == 1; });
    interrupt();
    hold.Release();
    // Without this wait the absence of a pull would prove nothing, as the released work might
    // still be about to ask for one.
    AwaitIdle();
    EXPECT_EQ(Client->State(), Disconnected);
    EXPECT_EQ(Server.Count(kPullPath), 0);
  }
}

TEST_F(IMClientControllerTest, TheBrokerWakesTheClientAndAnnouncesChanges) {
  Chat.PutGroup({.Id = "a", .Members = {5, 9}});
  Connect();
  UseBroker();
  const auto awaitCounts = [&](const char* id, int total, int unread) {
    RunUntil([&] { return Counts(id) == std::pair(total, unread); });
  };

  const auto id = Chat.Send(kFriend, kMe, "hi");
  Chat.SendToGroup(kFriend, "a", "all");
  awaitCounts("g:a", 1, 1);
  Chat.Edit([&](host::ChatBook& book) { book.MarkRead(kMe, kWithFriend, id); });
  awaitCounts(kWithFriend, 1, 0);
  Chat.AddProfile(kFriend, "Renamed");
  RunUntil([&] { return Contacts().GetContact(kFriend)->NickName() == "Renamed"; });

  // Valid JSON, but no usable notification. It is logged with its length, and the changes after it
  // must still arrive.
  Broker->PublishText("c/im/system/5", R"({"type":1})");
  RunUntil([&] { return Log.Contains(R"(, {"type":1} (10 bytes))", LogLevel::Error); });
  Chat.PutGroup({.Id = "a", .Members = {9}});
  awaitCounts("g:a", 0, 0);
  Chat.SetRelation(kFriend, kMe, ChatRelation::None);
  awaitCounts(kWithFriend, 0, 0);
}

TEST_F(IMClientControllerTest, TheClientCatchesUpWhenTheBrokerComesBack) {
  constexpr auto kConnectionCheck = std::chrono::seconds(1);
  Connect();
  UseBroker();
  RunUntil([&] { return TestClock.HasTimerIn(kConnectionCheck); });
  Broker->Kill();
  RunUntil([&] { return Client->State() == Disconnected; });
  Chat.Send(kFriend, kMe, "while away");
  Broker->Start();
  Step(kConnectionCheck);
  RunUntil([&] { return Client->State() == Connected && Counts().first == 1; });

  // The subscriptions must stand before the next message is sent, so that its arrival shows the
  // broker waking the client again.
  AwaitSubscriptions();
  Chat.Send(kFriend, kMe, "back");
  RunUntil([&] { return Counts().first == 2; });
}

TEST_F(IMClientControllerTest, ADroppedClientIsFreedAndStopsListening) {
  Chat.Send(kFriend, kMe, "hi");
  Connect();
  const auto conversation = Messages().GetConversation(kWithFriend);
  // Once only the fixture holds the client, the reset destroys it at once. The conversation kept
  // here outlives the client and must not keep it alive.
  AwaitIdle();
  Client.reset();
  EXPECT_EQ(conversation->IMClient(), nullptr);
  EXPECT_TRUE(Messaging->OnConnectionSuccess.Empty());
}

TEST_F(IMClientControllerTest, APayloadIsLoggedByItsFirstBytesAndItsLength) {
  Connect();
  UseBroker();
  const std::string payload(600, '{');
  // The log keeps 512 of the 600 bytes and then states the full length.
  const auto head = std::string(512, '{') + "... (600 bytes)";
  Broker->PublishText("c/im/message/5", payload);
  Broker->PublishText("c/im/system/5", payload);
  RunUntil([&] { return Log.Contains(head, LogLevel::Error); });

  EXPECT_EQ(Log.Count(payload), 0);
  EXPECT_THAT(Log.Lines(), testing::Contains(testing::EndsWith("Received message: " + head)));
  EXPECT_THAT(Log.Lines(LogLevel::Error),
              testing::Contains(testing::AllOf(testing::StartsWith("Failed to parse system notification: "),
                                               testing::EndsWith(", " + head))));
}

using EngineHelperTest = test::EngineFixture;

TEST_F(EngineHelperTest, WorkIsDroppedUntilTheMainThreadIsCapturedAndThenAlwaysQueued) {
  int runs = 0;
  // Capturing on a worker does not count as capturing the main thread, so the next action is
  // dropped with an error.
  Await(RunOnWorker(EngineHelper::CaptureSyncContext));
  EngineHelper::RunOnMainThread([&] { ++runs; });
  EXPECT_THAT(Log.Lines(LogLevel::Error),
              ElementsAre("MainThreadSyncContext is not captured, action will not be executed"));

  EngineHelper::CaptureSyncContext();
  EngineHelper::RunOnMainThread([&] { ++runs; });
  // Even a call made on the main thread is queued, so nothing has run until Step.
  EXPECT_EQ(runs, 0);
  Step();
  EXPECT_EQ(runs, 1);
}

}  // namespace
}  // namespace quillmoor::im
