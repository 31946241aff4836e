/*
 * Drives the contact and group controllers against a simulated chat service and a clock that the
 * tests step by hand. A test sets up the service's side, connects or calls a controller, then
 * checks the requests that arrived, the events that were raised and the cached objects. Taking the
 * journal also empties it, so a check covers what happened since the one before. Work that runs in
 * the background needs a step or RunUntil before its outcome can be seen.
 */
#include "testing/im/chat_fixture.h"

namespace quillmoor::im {
namespace {

using namespace std::chrono_literals;
using host::ChatRelation;
using testing::ElementsAre;
using testing::IsEmpty;
using Relation = UserRelationType;

constexpr const char* kLookUpPath = "/im/Contact/GetContactsByIds";

class ContactControllerTest : public test::ChatFixture {
 protected:
  // Each event goes into one journal as its name and the user's id, such as "added 9", so a list
  // of expected entries also fixes the order across different events.
  ContactControllerTest() {
    const auto id = [](const ContactPtr& contact) { return contact->UserId; };
    Events.Follow(Contacts().OnContactAdded, "added", id);
    Events.Follow(Contacts().OnContactChanged, "changed", id);
    Events.Follow(Contacts().OnUserProfileChanged, "profile", id);
    Events.Follow(Contacts().OnContactBecomeNonFriend, "lost", id);
  }

  test::Journal Events;
};

TEST_F(ContactControllerTest, TheOwnProfileStaysTheCachedInstance) {
  Connect();
  const auto profile = Contacts().GetMyProfile();
  EXPECT_THAT(Events.Take(), ElementsAre("added 9", "profile 5"));
  EXPECT_THAT(Sql("SELECT NickName FROM ContactModel ORDER BY UserId"), ElementsAre("Me", "Nine"));

  Step(1h);
  Chat.AddProfile(kMe, "Elsewhere");
  // The comparison runs while the event is raised, so "fresh true" shows that the update time was
  // set before subscribers were told. An hour has passed, so the time of the first connect would
  // give false.
  Events.Follow(profile->OnChanged, "fresh", [](auto own) { return own->LastProfileUpdate() == Instant::UtcNow(); });
  Connect();
  EXPECT_THAT(Events.Take(), ElementsAre("profile 5", "fresh true"));
  EXPECT_EQ(Contacts().GetMyProfile(), profile);

  Await(Contacts().UpdateMyProfile("  New ", {}));
  Await(Contacts().UpdateMyMasterStatus(ContactMasterStatus::Busy));
  EXPECT_EQ(Server.LastRequest("/im/Profile/UpdateMyProfile").Body, R"({"nickName":"New"})");
  EXPECT_EQ(Contacts().GetContact(kMe)->NickName(), "New");
  EXPECT_EQ(profile->MasterStatus(), ContactMasterStatus::Busy);
}

TEST_F(ContactControllerTest, BadProfileValuesAreRefusedBeforeAnythingIsSent) {
  // A blank nickname counts as empty and is reported ahead of the empty avatar. It takes a real
  // nickname to reach the avatar check.
  EXPECT_EQ(MessageOf(Contacts().CreateProfile(" ", "").Failure()), "Nickname cannot be empty");
  EXPECT_EQ(MessageOf(Contacts().CreateProfile("Me", "").Failure()), "Avatar url cannot be empty");
  EXPECT_EQ(MessageOf(Contacts().UpdateMyMasterStatus(ContactMasterStatus::Offline).Failure()),
            "Cannot set master status to offline");
  EXPECT_EQ(Server.Count(), 0);
}

TEST_F(ContactControllerTest, ARefreshJustAfterInitializeFetchesNothing) {
  Connect();
  Events.Take();
  Chat.SetRelation(kFriend, kMe, ChatRelation::None);
  // The pause ends at exactly 500 ms: at 499 the refresh is skipped, and one millisecond later it
  // finds the friendship gone.
  Step(499ms);
  Await(Contacts().RefreshContacts());
  EXPECT_THAT(Events.Take(), IsEmpty());
  Step(1ms);
  Await(Contacts().RefreshContacts());
  EXPECT_THAT(Events.Take(), ElementsAre("lost 9", "changed 9"));
}

TEST_F(ContactControllerTest, TheCachedRelationDecidesWhatAnOperationSends) {
  using enum Relation;
  struct Case {
    Task<> (ContactController::*Operation)(std::int64_t);
    Relation Before;
    std::vector<std::string> Requests;
    Relation After;
  };
  const std::string refetch = "GetContactsByIds";
  // A row holds the relation before the call, the requests expected in order, and the relation
  // afterwards. Asking a cached Friend for friendship, for example, sends no AddFriend but looks
  // the contact up again, and the relation stays Friend.
  const Case cases[] = {
      {&ContactController::RequestAddFriend, None, {"AddFriend"}, FriendRequestSent},
      {&ContactController::RequestAddFriend, Friend, {refetch}, Friend},
      {&ContactController::AcceptFriendRequest, FriendRequestPending, {"AddFriend", refetch}, Friend},
      {&ContactController::DeclineFriendRequest, FriendRequestPending, {"DeclineFriendRequest"}, FriendRequestDeclined},
      {&ContactController::DeclineFriendRequest, Friend, {refetch}, Friend},
      {&ContactController::RemoveFriend, FriendRequestSent, {}, FriendRequestSent},
      {&ContactController::RemoveFriend, Block, {refetch}, Block},
      {&ContactController::RemoveFriend, Friend, {"RemoveFriend"}, None},
      {&ContactController::BlockUser, BlockByPeer, {}, BlockByPeer},
      {&ContactController::BlockUser, Friend, {"BlockContact"}, Block},
      {&ContactController::UnblockUser, Block, {"UnblockContact"}, None},
      {&ContactController::UnblockUser, None, {refetch}, None},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(&row - cases);
    // The cast needs both enums to use the same numbers. The query that follows brings the
    // relation into the cache, where the operation reads it.
    Chat.SetRelation(kMe, kFriend, static_cast<ChatRelation>(row.Before));
    const auto contact = Await(Contacts().QueryContactByIds({kFriend})).at(0);
    const auto holders = Contacts().weak_from_this();
    // Background work left over from the query must end before the requests are cleared, or a late
    // request would count against this row.
    RunUntil([&] { return holders.use_count() == 2; });
    Server.ClearRequests();

    Await((Contacts().*row.Operation)(kFriend));
    // A refetch holds the controller, as the client and its group controller do.
    RunUntil([&] { return holders.use_count() == 2; });
    std::vector<std::string> sent;
    for (const auto& request : Server.Requests()) sent.push_back(request.Path.substr(request.Path.rfind('/') + 1));
    EXPECT_EQ(sent, row.Requests);
    EXPECT_EQ(contact->RelationType(), row.After);
  }
}

TEST_F(ContactControllerTest, RemovingAFriendTellsTheMainThreadAndDeletesTheConversation) {
  Chat.Send(kFriend, kMe, "hi");
  Connect();
  Events.Take();
  Events.Follow(Contacts().OnContactChanged, "on main", [](auto) { return IsMainThread(); });
  Await(Contacts().RemoveFriend(kFriend));
  EXPECT_THAT(Events.Take(), ElementsAre("lost 9", "changed 9", "on main true"));
  RunUntil([&] { return Messages().GetConversations().empty(); });
}

TEST_F(ContactControllerTest, AFloodOfChangesToAContactMakesOneMoreLookUpAndEndsWithTheLastReply) {
  Connect();
  Server.ClearRequests();
  {
    auto hold = Server.Hold(kLookUpPath);
    Contacts().UpdateContactInfo({9});
    // The 2,000 calls start once the first look-up has arrived, so they all fall while it is under
    // way and share a single follow-up, which makes two requests. Leaving the block releases the
    // held one.
    RunUntil([&] { return hold.Arrived() == 1; });
    Chat.AddProfile(9, "Renamed");
    for (int i = 0; i < 2'000; ++i) Contacts().UpdateContactInfo({9});
  }
  RunUntil([&] { return Server.Count(kLookUpPath) == 2 && Contacts().GetContact(9)->NickName() == "Renamed"; });
  // Once the flood is served, the next change is looked up again.
  Contacts().UpdateContactInfo({9});
  RunUntil([&] { return Server.Count(kLookUpPath) == 3; });
  StepFrames(10);
  EXPECT_EQ(Server.Count(kLookUpPath), 3);
}

TEST_F(ContactControllerTest, ALookUpThatFindsNoFreeConnectionEndsAtItsTimeOutAndTheNextChangeIsLookedUp) {
  Connect();
  Server.ClearRequests();
  const auto hold = Server.Hold("/busy", host::HoldPoint::InsideBody);
  const auto web = net::MakeWebClient();
  std::vector<net::StreamedResponse> busy;
  // Sixteen responses with unfinished bodies occupy the connections, so the look-up for user 9
  // waits until the stepped time-out ends it. Dropping one response later frees a connection for
  // the second look-up.
  for (int i = 0; i < 16; ++i) busy.push_back(Await(web->Open({.Url = Server.Url("/busy")})));
  Contacts().UpdateContactInfo({9});
  Step(net::HttpClient::kDefaultTimeout);

  Chat.AddProfile(9, "Renamed");
  Contacts().UpdateContactInfo({9});
  busy.pop_back();
  RunUntil([&] { return Contacts().GetContact(9)->NickName() == "Renamed"; });
  StepFrames(10);
  EXPECT_EQ(Server.Count(kLookUpPath), 1);  // the first never found a connection
}

TEST_F(ContactControllerTest, AllPendingRequestsAreAnsweredInCompressedBatches) {
  for (int user = 100; user < 1701; ++user) {
    Chat.AddProfile(user, "Fan");
    Chat.SetRelation(user, kMe, ChatRelation::Asked);
  }
  Connect();
  EXPECT_EQ(Await(Contacts().AcceptAllFriendRequests()).size(), 1601u);
  EXPECT_THAT(Await(Contacts().DeclineAllFriendRequests()), IsEmpty());

  std::vector<std::string> batches;
  for (const auto& request : Server.Requests("/im/Contact/Batch*")) {
    batches.push_back(fmt::format("{} {}", request.Json()["userIds"].Size(), request.Header("Content-Encoding")));
  }
  // Users 100 to 1700 are 1,601 requests, split into 800, 800 and 1. The single one is sent
  // without a Content-Encoding header, so its entry ends in a space. With user 9 there are then
  // 1,602 friends.
  EXPECT_THAT(batches, ElementsAre("800 gzip", "800 gzip", "1 "));
  EXPECT_EQ(Contacts().GetFriends().size(), 1602u);
}

class GroupControllerTest : public test::ChatFixture {
 protected:
  GroupControllerTest() {
    const auto id = [](const GroupPtr& group) { return group->GroupId; };
    Events.Follow(Groups().OnJoinGroup, "joined", id);
    Events.Follow(Groups().OnLeaveGroup, "left", id);
    Events.Follow(Groups().OnGroupChanged, "changed", id);
    Groups().OnGroupExpired.Add([this](const GroupPtr& group) { Expired.push_back(group->GroupId); });
  }

  // Gives the group an expiry counted from the start of the test, or none for nullopt. An id used
  // before is merged into its cached group. The empty step lets the requeueing that was posted to
  // the main thread run.
  void Expire(std::string id, std::optional<Ticks> after) {
    const auto time = after ? std::optional(Start + *after) : std::nullopt;
    Groups().UpdateGroups({std::make_shared<GroupModel>(id, GroupValues{.ValidTil = time})});
    Step(0s);
  }

  // The time is counted from the start of the test, not from now: after 10s, asking for 20s steps
  // ten seconds more. The list is emptied on return, so an expiry is reported once.
  std::vector<std::string> ExpiredBy(Ticks time) {
    Step(Start + time - Instant::UtcNow());
    return std::exchange(Expired, {});
  }

  const Instant Start = Instant::UtcNow();
  test::Journal Events;
  std::vector<std::string> Expired;
};

TEST_F(GroupControllerTest, GroupsGetTheirPeopleWithOneRequestAndTellOfJoiningAndLeaving) {
  for (const auto user : {7, 8}) Chat.AddProfile(user, "Stranger");
  Chat.PutGroup({.Id = "a", .Owner = 7, .Members = {7, 5, 9}});
  Chat.PutGroup({.Id = "b", .Owner = 5, .Members = {5, 8}});
  Connect();
  const auto group = Groups().GetGroup("a");
  ASSERT_EQ(Server.Count(kLookUpPath), 1);
  // Owners 7 and 5 come first, then members 7, 5, 9, 5 and 8. Users 5 and 9 are cached already,
  // which leaves 7, 7 and 8. Duplicates are not removed.
  EXPECT_EQ(Server.LastRequest(kLookUpPath).Body, R"({"userIds":[7,7,8]})");
  EXPECT_EQ(group->Owner(), Contacts().GetContact(7));
  EXPECT_EQ(group->Members()->size(), 3u);
  EXPECT_TRUE(Groups().GetGroup("b")->IsOwner());

  // The first list drops user 5, which raises "left"; the same list again changes nothing and
  // raises nothing; the third brings the user back, which is "changed" because the group is
  // already cached.
  for (const std::vector<std::int64_t>& members : {std::vector<std::int64_t>{9}, {9}, {9, 5}}) {
    EXPECT_THAT(Await(Groups().UpdateGroups({Group{.GroupId = "a", .Members = members}})), ElementsAre(group));
  }
  EXPECT_THAT(Events.Take(), ElementsAre("joined a", "joined b", "left a", "changed a"));
}

TEST_F(GroupControllerTest, AFloodOfChangesToAGroupMakesOneMoreRequestAndEndsWithTheLastReply) {
  constexpr auto kInfoPath = "/im/Group/GetGroupInfo";
  Chat.PutGroup({.Id = "a", .Owner = 5, .Members = {5}});
  Connect();
  Server.ClearRequests();
  {
    auto hold = Server.Hold(kInfoPath);
    Groups().UpdateGroupInfo({"a"});
    RunUntil([&] { return hold.Arrived() == 1; });
    Chat.PutGroup({.Id = "a", .Name = "Renamed", .Owner = 5, .Members = {5}});
    for (int i = 0; i < 2'000; ++i) Groups().UpdateGroupInfo({"a"});
  }
  RunUntil([&] { return Server.Count(kInfoPath) == 2 && Groups().GetGroup("a")->Name() == "Renamed"; });
  StepFrames(10);
  EXPECT_EQ(Server.Count(kInfoPath), 2);
}

TEST_F(GroupControllerTest, AThrowingSubscriberStopsNoLaterExpiry) {
  // The fixture's own subscriber was added earlier, so it has noted the group before this one
  // throws.
  Groups().OnGroupExpired.Add([](const GroupPtr&) { throw Error(ErrorKind::General, "The game's own fault."); });
  Expire("first", 10s);
  Expire("second", 20s);
  EXPECT_THAT(ExpiredBy(10s), ElementsAre("first"));
  EXPECT_THAT(ExpiredBy(20s), ElementsAre("second"));
}

TEST_F(GroupControllerTest, ExpiriesFollowEveryChangeOfTheirTimes) {
  Expire("head", 100s);
  Expire("head", 10s);
  EXPECT_THAT(ExpiredBy(9s), IsEmpty());
  EXPECT_THAT(ExpiredBy(10s), ElementsAre("head"));

  Expire("postponed", 20s);
  Expire("lasting", 25s);
  Expire("last", 40s);
  Expire("distant", std::chrono::years(5000));
  Expire("postponed", 30s);
  // The steps to 29s pass both old times, 20s and 25s, so a queue entry left behind by either
  // change would show up here.
  Expire("lasting", std::nullopt);
  EXPECT_THAT(ExpiredBy(29s), IsEmpty());
  EXPECT_THAT(ExpiredBy(30s), ElementsAre("postponed"));
  EXPECT_THAT(ExpiredBy(40s), ElementsAre("last"));

  // The clock already stands at 40s, so this expiry is past when it is queued and fires without a
  // further step. Going on to 200s also passes the 100s that "head" had at first.
  Expire("overdue", 1s);
  RunUntil([&] { return !Expired.empty(); });
  EXPECT_THAT(ExpiredBy(200s), ElementsAre("overdue"));
  EXPECT_EQ(Groups().GetAllGroups().size(), 6u);
}

}  // namespace
}  // namespace quillmoor::im
