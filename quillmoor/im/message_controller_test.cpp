/*
 * Runs the chat client against a test service and checks the SQLite store, the conversation counts
 * and the order of events against each other. A test queues replies with Script or fills Chat,
 * lets Connect or Pull fetch them, then compares Counts, Sql and Events.Take(). Several tests
 * damage msg.db on disk and expect a pull from cursor 0 to bring the messages back. Events,
 * requests and log lines pile up between steps, so tests empty them before the part they check.
 * The last test has child processes sync into one folder and cuts them short.
 */
#include <fstream>
#include <random>
#include <thread>

#include "quillmoor/im/store/sqlite.h"
#include "quillmoor/platform/base/files.h"
#include "testing/im/chat_fixture.h"
#include "testing/platform/file_fault.h"
#include "testing/platform/test_process.h"

namespace quillmoor::im {
namespace {

using testing::AnyOf;
using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;
using testing::Pair;
using testing::ThrowsMessage;

// Users 5 and 9 are the two sides of "5-9", and 14 - sender picks the other one: 14 - 9 = 5. The
// tests expect a message from 9 to count as unread and one from 5 as read.
json::Object Text(std::int64_t id, std::int64_t sender) {
  return {{"id", id},
          {"conversationId", "5-9"},
          {"sender", sender},
          {"recipient", 14 - sender},
          {"type", 1},
          {"content", "hi"},
          {"timestamp", "2024-01-02T03:04:05.1234567+08:00"}};
}

json::Object Page(json::Array messages, bool eos = true) {
  return {{"messages", std::move(messages)}, {"notifications", json::Array{}}, {"eos", eos}};
}

class MessageControllerTest : public test::ChatFixture {
 protected:
  MessageControllerTest() {
    // Following starts inside the first update, before the conversation raises its own events, so
    // "unread" and "batch" of the first page are noted too. Later updates find a follower in place
    // and return, or those events would be noted twice.
    Messages().OnConversationUpdated.Add([events = Events](const ConversationPtr& conversation) {
      events.Note("conversation " + conversation->Id);
      if (!conversation->OnUpdated.Empty()) return;
      events.Follow(conversation->OnUpdated, "unread", [](auto updated) { return updated->UnreadCount.load(); });
      events.Follow(conversation->OnNewMessages, "batch", [](auto, const auto& batch) { return batch.size(); });
    });
    Events.Follow(Messages().OnMessageReceived, "message", [](auto message) { return message->Id; });
  }

  void Script(const json::Object& page) { Server.ReplyWith(kPullPath, host::StudioReply::Json(page)); }
  std::vector<MessagePtr> Recent(int limit) {
    return Await(Messages().GetRecentMessagesFromConversation(kWithFriend, limit));
  }

  test::Journal Events;
};

TEST_F(MessageControllerTest, APullStoresCountsAndAnnouncesEachPageAndSurvivesARestart) {
  auto first = Page({Text(11, 9), Text(12, 9), Text(13, 5)}, false);
  // The next cursor is the highest id on the page, notifications included: 20 here and not 13, as
  // the second request shows.
  first.Set("notifications", json::Array{json::Object{{"id", 20}}});
  // Progress 11 covers message 11, and 13 is the user's own, so 12 alone is unread after this
  // page. Message 21 then makes it 2 unread of 4.
  first.Set("conversationReadProgress", json::Object{{"5-9", "11"}});
  Script(first);
  Script(Page({Text(21, 9)}));
  Connect();

  EXPECT_EQ(Server.LastRequest(kPullPath).Body, R"({"cursor":20,"withConversationProgress":false})");
  EXPECT_THAT(Events.Take(), ElementsAre("conversation 5-9", "unread 1", "batch 3", "message 11", "message 12",
                                         "message 13", "conversation 5-9", "unread 2", "batch 1", "message 21"));
  EXPECT_THAT(Counts(), Pair(4, 2));
  // 03:04:05 at +08:00 is 19:04:05 UTC on the day before. The store keeps UTC ticks of 100 ns, so
  // all seven decimals survive as the last seven digits.
  EXPECT_THAT(Sql("SELECT DISTINCT Timestamp FROM MessageModel"), ElementsAre("638397326451234567"));

  // A new client has no counts in memory, so the same pair and the cursor must now come from the
  // store.
  NewClient();
  Connect();
  EXPECT_THAT(Counts(), Pair(4, 2));
  EXPECT_EQ(Messages().GetConversation(kWithFriend)->RemoteUserId, 9);
  EXPECT_EQ(Messages().GetConversation(kWithFriend)->IMClient(), Client);
  EXPECT_EQ(Server.LastRequest(kPullPath).Body, R"({"cursor":21,"withConversationProgress":true})");
}

TEST_F(MessageControllerTest, APageThatCannotBeStoredWholeLeavesNoTrace) {
  Script(Page({Text(21, 9)}));
  Connect();
  Events.Take();
  // Message 30 goes in before the trigger stops 31. The transaction round the page has to take 30
  // back and leave the cursor at 21, so that the next pull asks for both again.
  Sql("CREATE TRIGGER fault BEFORE INSERT ON MessageModel WHEN NEW.Id = 31 BEGIN SELECT RAISE(ABORT, 'no'); END");
  Script(Page({Text(30, 9), Text(31, 9)}));
  Pull();

  EXPECT_THAT(Sql("SELECT Id FROM MessageModel"), ElementsAre("21"));
  EXPECT_THAT(Events.Take(), IsEmpty());
  EXPECT_EQ(Log.Count("Failed to fetch messages: ", LogLevel::Error), 1);
  Pull();
  EXPECT_EQ(Server.LastRequest(kPullPath).Json()["cursor"], 21);
}

TEST_F(MessageControllerTest, AMessageThatComesAgainKeepsItsReadMarkAndCountsOnce) {
  Script(Page({Text(11, 9)}));
  Connect();
  Await(Messages().MarkMessageAsRead(Recent(1).front()));
  Events.Take();
  // Message 11 comes without its read mark and 12 comes twice. Only the first 12 is new, so the
  // batch has one message and the total goes from 1 to 2.
  Script(Page({Text(11, 9), Text(12, 9), Text(12, 9)}));
  Pull();

  EXPECT_THAT(Counts(), Pair(2, 1));
  EXPECT_THAT(Sql("SELECT Id || ' ' || IsRead FROM MessageModel ORDER BY Id"), ElementsAre("11 1", "12 0"));
  EXPECT_THAT(Events.Take(), ElementsAre("conversation 5-9", "unread 1", "batch 1", "message 12"));
}

TEST_F(MessageControllerTest, AnOverwrittenStoreIsSetAsideAndChatStartsAfresh) {
  Script(Page({Text(11, 9)}));
  Connect();
  NewClient();
  const auto store = Folder / "data/5/msg.db";
  // These bytes lack the header that SQLite expects at the start of a database, so the damage
  // shows as the store opens. The new store has no cursor row, which reads as 0, and message 11 is
  // pulled again.
  ReplaceFile(store, std::string(8192, 'x'));
  Script(Page({Text(11, 9), Text(12, 9)}));
  Connect();

  EXPECT_EQ(Server.LastRequest(kPullPath).Json()["cursor"], 0);
  EXPECT_THAT(Counts(), Pair(2, 2));
  EXPECT_EQ(ReadFileBytes(Folder / "data/5/msg.db.damaged"), std::string(8192, 'x'));
  EXPECT_EQ(Log.Count("is set aside", LogLevel::Warning), 1);
}

// The copy set aside first is what might be rescued, so a later damage is removed, and chat starts afresh again.
TEST_F(MessageControllerTest, ASecondDamageKeepsTheCopySetAsideFirst) {
  Script(Page({Text(11, 9)}));
  Connect();
  const auto store = Folder / "data/5/msg.db";
  // The second round destroys the store that the first one rebuilt. Both rounds log that a file is
  // set aside, yet the copy on disk must still hold 'x'.
  for (const char damage : {'x', 'y'}) {
    NewClient();
    ReplaceFile(store, std::string(8192, damage));
    Script(Page({Text(11, 9), Text(12, 9)}));
    Connect();
    EXPECT_EQ(Server.LastRequest(kPullPath).Json()["cursor"], 0) << damage;
    EXPECT_THAT(Counts(), Pair(2, 2)) << damage;
  }
  EXPECT_TRUE(ReadFileBytes(Folder / "data/5/msg.db.damaged") == std::string(8192, 'x')) << "the first copy is kept";
  EXPECT_EQ(Log.Count("is set aside", LogLevel::Warning), 2);
  EXPECT_EQ(Log.Count("is kept as it was set aside before", LogLevel::Warning), 1);
}

// Scribble works out byte offsets from this, so it has to equal the page size of the store.
constexpr std::size_t kPageSize = 4096;

// Writes over the pages from `first` to `last`, or to the end for 0, in place. The file change counter moves too, so
// that a connection which is open reads them again.
void Scribble(const std::filesystem::path& store, int first, int last) {
  // Opening for reading as well keeps the content; with `out` alone the stream would empty the
  // file.
  std::fstream file(store, std::ios::in | std::ios::out | std::ios::binary);
  file.seekg(0, std::ios::end);
  // Pages count from 1, as in SQLite. Pages 3 to 3 are the bytes from 8192 up to 12288; 2 to 0 in
  // a file of 40960 bytes covers 36864 bytes from 4096 on.
  const auto end = last == 0 ? static_cast<std::size_t>(file.tellg()) : last * kPageSize;
  file.seekp((first - 1) * kPageSize);
  file.write(std::string(end - (first - 1) * kPageSize, 'x').data(), end - (first - 1) * kPageSize);
  // The counter is the four bytes at offset 24 of the header. A connection that finds it unchanged
  // may go on using pages it holds in memory, which would hide the damage.
  file.seekp(24);
  file.write("\x7f\x7f\x7f\x7f", 4);
}

// SQLite reads the header and the tables' list from the first page, so the file opens, and the damage shows only when a
// table is read or written: at the first start's loading for the whole of the file, at its pull for the cursor's page,
// and at the saving of the contacts for theirs, after the pull from the stored cursor has begun.
TEST_F(MessageControllerTest, AStoreDamagedInsideItsTablesIsSetAsideOnceAndTheNextStartIsClean) {
  // The service sends 200 messages a page, so a pull from the start asks with cursors 0 and 200,
  // and a client that has them all asks once with 400.
  for (int i = 0; i < 400; ++i) Chat.Send(kFriend, kMe, "hi");
  Connect();
  const auto cursors = [&] {
    std::vector<std::int64_t> asked;
    for (const auto& request : Server.Requests(kPullPath)) asked.push_back(request.Json()["cursor"].AsInt64());
    Server.ClearRequests();
    return asked;
  };
  // SQLite lists the number of each table's root page here, counted from 1 as Scribble counts.
  const auto pageOf = [&](const std::string& table) {
    return std::stoi(Sql(fmt::format("SELECT rootpage FROM sqlite_master WHERE name = '{}'", table)).at(0));
  };
  const auto store = Folder / "data/5/msg.db";
  const auto size = std::filesystem::file_size(store);
  ASSERT_GT(size, 3 * kPageSize);
  using Cursors = std::vector<std::int64_t>;
  // The page numbers are looked up once, before the loop, so later rounds count on a rebuilt store
  // laying out its tables as the first one did.
  struct Damage {
    int First;
    int Last;
    testing::Matcher<Cursors> Pulls;
  };
  const auto afresh = ElementsAre(0, 200);
  // The pull from the stored cursor may have read it before the contacts came.
  const Damage damages[] = {{2, 0, afresh},
                            {pageOf("IMMeta"), pageOf("IMMeta"), afresh},
                            {pageOf("ContactModel"), pageOf("ContactModel"), AnyOf(afresh, ElementsAre(400, 0, 200))}};
  for (const auto& [first, last, pulls] : damages) {
    SCOPED_TRACE(first);
    NewClient();
    Scribble(store, first, last);
    // Called just to drop the requests made so far.
    cursors();
    Log.Clear();
    Connect();

    EXPECT_EQ(Client->State(), IMClientState::Connected);
    EXPECT_EQ(std::filesystem::file_size(Folder / "data/5/msg.db.damaged"), size);
    EXPECT_EQ(Log.Count("is set aside", LogLevel::Warning), 1);
    EXPECT_THAT(Log.Lines(LogLevel::Error), IsEmpty());
    EXPECT_THAT(cursors(), pulls);
    EXPECT_THAT(Counts(), Pair(400, 400));
    EXPECT_EQ(Contacts().GetAllContacts(false).size(), 1u);

    Log.Clear();
    NewClient();
    Connect();
    EXPECT_THAT(cursors(), ElementsAre(400));
    EXPECT_THAT(Counts(), Pair(400, 400));
    EXPECT_THAT(Log.Lines(LogLevel::Warning), IsEmpty());
    EXPECT_THAT(Log.Lines(LogLevel::Error), IsEmpty());
  }
}

// Opening a conversation is what finds it here. The player had read all but the last message, as the service knows.
TEST_F(MessageControllerTest, AStoreFoundDamagedOutsideAPullComesBackAtOnceWithTheReadProgressOfTheService) {
  for (int i = 0; i < 401; ++i) Chat.Send(kFriend, kMe, "hi");
  Chat.Edit([](host::ChatBook& book) { book.MarkRead(kMe, kWithFriend, 400); });
  Connect();
  ASSERT_THAT(Counts(), Pair(401, 1));
  const auto shown = Messages().GetConversation(kWithFriend);
  Events.Follow(Messages().OnConversationDeleted, "deleted", [](auto conversation) { return conversation->Id; });
  Events.Take();
  Server.ClearRequests();
  Log.Clear();

  Scribble(Folder / "data/5/msg.db", 2, 0);
  EXPECT_THROW(Recent(20), DamagedStoreError);
  AwaitPulls();

  // The first page to come back replaces the old counts and the later ones add to them: 200, 400,
  // 401. Adding from the start would give 802.
  EXPECT_THAT(Counts(), Pair(401, 1));
  EXPECT_EQ(Server.Requests(kPullPath).at(0).Body, R"({"cursor":0,"withConversationProgress":true})");
  EXPECT_EQ(Server.Count(kPullPath), 3);
  EXPECT_EQ(Messages().GetConversation(kWithFriend), shown);
  const auto events = Events.Take();
  // Messages 1 to 200 all lie within the progress of 400, hence "unread 0". The unread one, 401,
  // comes on the third page.
  EXPECT_THAT(std::vector(events.begin(), events.begin() + 3),
              ElementsAre("conversation 5-9", "unread 0", "batch 200"));
  EXPECT_THAT(events, Not(Contains("deleted 5-9")));
  EXPECT_EQ(Log.Count("is set aside", LogLevel::Warning), 1);
  EXPECT_THAT(Log.Lines(LogLevel::Error), IsEmpty());
}

// The disk refuses once to set the damaged file aside. Damage that a use of the open store finds is seen to again at
// the next use, here a wake-up; damage found as the store opens fails that initialisation, and the next one mends it.
TEST_F(MessageControllerTest, AStoreThatTheDiskRefusedToSetAsideComesBackOnceTheDiskWorks) {
  // Damage spoils the store, Find meets the damage while the rename is refused, and ComeBack is
  // the step that has to mend it afterwards.
  struct Case {
    const char* Name;
    std::function<void()> Damage;
    std::function<void()> Find;
    std::function<void()> ComeBack;
  };
  const auto store = Folder / "data/5/msg.db";
  const Case cases[] = {
      {"in use", [&] { Scribble(store, 2, 0); },
       [&] { EXPECT_THAT([&] { Recent(20); }, ThrowsMessage<Error>(HasSubstr("The disk failed."))); }, [&] { Pull(); }},
      {"as it opens",
       [&] {
         NewClient();
         ReplaceFile(store, std::string(8192, 'x'));
       },
       [&] {
         Await(Client->Initialize());
         EXPECT_EQ(Client->State(), IMClientState::InitializationFailed);
       },
       [&] { Connect(); }},
  };
  for (int i = 0; i < 3; ++i) Chat.Send(kFriend, kMe, "hi");
  for (const auto& [name, damage, find, comeBack] : cases) {
    SCOPED_TRACE(name);
    Connect();
    damage();
    {
      // The refusal goes out of scope with this block, before comeBack runs.
      const auto refusal = test::FailFileStep(FileStep::Rename, "msg.db.damaged");
      find();
      Pull();
    }
    EXPECT_TRUE(FileExists(store));
    Server.ClearRequests();
    Log.Clear();
    comeBack();

    ASSERT_GT(Server.Count(kPullPath), 0);
    EXPECT_EQ(Server.Requests(kPullPath).at(0).Json()["cursor"], 0);
    EXPECT_THAT(Counts(), Pair(3, 3));
    EXPECT_THAT(Sql("PRAGMA integrity_check"), ElementsAre("ok"));
    EXPECT_TRUE(FileExists(Folder / "data/5/msg.db.damaged"));
    EXPECT_THAT(Log.Lines(LogLevel::Error), IsEmpty());
    // A copy left here would be kept in the next case, whose check for the file would then pass
    // without anything having been set aside.
    std::filesystem::remove(Folder / "data/5/msg.db.damaged");
  }
}

// The service no longer has the conversation with user 11, as if it had been deleted there while this client was
// away. A fresh start deletes nothing, so only that one is announced as gone, once a pull has come to the end.
TEST_F(MessageControllerTest, AfterAFreshStartOnlyTheConversationsThatThePullDoesNotBringBackAreDeleted) {
  struct Case {
    const char* Name;
    std::function<void()> FindDamage;
  };
  const auto store = Folder / "data/5/msg.db";
  const Case cases[] = {{"in use",
                         [&] {
                           Scribble(store, 2, 0);
                           EXPECT_THROW(Recent(20), DamagedStoreError);
                           AwaitPulls();
                         }},
                        {"in use, the first pull failing",
                         [&] {
                           // Queued before the damage is found, because finding it starts a pull
                           // at once and this reply has to meet that pull.
                           Server.ReplyWith(kPullPath, host::StudioReply::Text("on fire", 500));
                           Scribble(store, 2, 0);
                           EXPECT_THROW(Recent(20), DamagedStoreError);
                           AwaitPulls();
                           // A failed pull cannot tell which conversations are gone, so 5-11 has
                           // to stay until a later pull reaches its end.
                           EXPECT_NE(Messages().GetConversation("5-11"), nullptr);
                           Pull();
                         }},
                        {"as it opens", [&] {
                           // Connecting the same client again keeps its conversations in memory. A
                           // new client would have none to compare with the pull, and nothing to
                           // announce as deleted.
                           Await(Client->Disconnect());
                           ReplaceFile(store, std::string(8192, 'x'));
                           Connect();
                         }}};
  Chat.AddProfile(11, "Eleven");
  Chat.MakeFriends(kMe, 11);
  for (int i = 0; i < 3; ++i) Chat.Send(kFriend, kMe, "hi");
  // Taken after user 11 became a friend but before "bye" is sent, so that Restore takes back just
  // that message. The loop sends it anew for each case.
  const auto withoutEleven = Chat.Snapshot();
  Events.Follow(Messages().OnConversationDeleted, "deleted", [](auto conversation) { return conversation->Id; });
  for (const auto& [name, findDamage] : cases) {
    SCOPED_TRACE(name);
    Chat.Send(11, kMe, "bye");
    Connect();
    ASSERT_THAT(Counts("5-11"), Pair(1, 1));
    const auto shown = Messages().GetConversation(kWithFriend);
    Chat.Restore(withoutEleven);
    Events.Take();
    findDamage();

    // The rebuilt store takes the three messages as new, so they are announced again, while the
    // unread count is set to 3 and not raised to 6.
    EXPECT_THAT(Events.Take(), ElementsAre("conversation 5-9", "unread 3", "batch 3", "message 1", "message 2",
                                           "message 3", "deleted 5-11"));
    EXPECT_EQ(Messages().GetConversation(kWithFriend), shown);
    EXPECT_THAT(Counts(), Pair(3, 3));
    EXPECT_EQ(Messages().GetConversation("5-11"), nullptr);
  }
}

TEST_F(MessageControllerTest, RequestsDuringAPullCauseExactlyOneMore) {
  Connect();
  Server.ClearRequests();
  auto hold = Server.Hold(kPullPath);
  Messages().FetchMessages(false);
  RunUntil([&] { return hold.Arrived() == 1; });
  // The one request with progress is followed by two without. The single pull that answers all
  // four must still ask for progress, so a later false may not overwrite the true.
  for (const bool withProgress : {false, true, false, false}) Messages().FetchMessages(withProgress);
  hold.Release();
  AwaitPulls();

  EXPECT_EQ(Server.Count(kPullPath), 2);
  EXPECT_EQ(Server.LastRequest(kPullPath).Json()["withConversationProgress"], true);
}

TEST_F(MessageControllerTest, OddRepliesEndThePullWithoutHarm) {
  Connect();
  Server.ClearRequests();
  // The four replies are an empty page that claims more to come, an object without fields, an
  // error status and a message without a conversation. Four requests for four pulls show that the
  // empty page does not make its pull ask again.
  Script(Page({}, false));
  Script({});
  Server.ReplyWith(kPullPath, host::StudioReply::Text("on fire", 500));
  Script(Page({json::Object{{"id", 3}, {"sender", 9}}}));
  for (int i = 0; i < 4; ++i) Pull();

  EXPECT_EQ(Server.Count(kPullPath), 4);
  EXPECT_THAT(Log.Lines(LogLevel::Error),
              ElementsAre(testing::StartsWith("Failed to fetch messages: "),
                          testing::StartsWith("Failed to fetch messages, http status: 500, error code: 100, msg: "),
                          "on fire (7 bytes)"));
  EXPECT_THAT(Events.Take(), ElementsAre("message 3"));
  NewClient();
  Connect();
  EXPECT_THAT(Messages().GetConversations(), IsEmpty());
}

TEST_F(MessageControllerTest, ReadMarksAreReportedOnceAndComeBackFromOtherDevices) {
  for (int i = 0; i < 5; ++i) Chat.Send(kFriend, kMe, "hi");
  Connect();
  // Recent gives the oldest first: the last 4 of messages 1 to 5 are 2, 3, 4 and 5.
  const auto newest = Recent(4);
  ASSERT_EQ(newest.front()->Id, 2);
  Events.Take();

  const auto marking = Messages().MarkMessageAsRead(newest.front());
  EXPECT_TRUE(newest.front()->IsRead);
  Await(marking);
  RunUntil([&] { return Chat.ReadProgress(kMe, kWithFriend) == 2; });
  // Marking 2 covered 1 as well, so unread fell from 5 to 3. Marking it again changes no row and
  // brings neither an event nor a report.
  Await(Messages().MarkMessageAsRead(newest.front()));
  // Stands for another device that has read up to 4, which leaves 5 unread. The second pull brings
  // the same progress and so no event.
  Chat.Edit([](host::ChatBook& book) { book.MarkRead(5, "5-9", 4); });
  Pull(true);
  Pull(true);

  EXPECT_THAT(Events.Take(), ElementsAre("conversation 5-9", "unread 3", "conversation 5-9", "unread 1"));
  EXPECT_EQ(Server.Count("/im/Message/MarkMessagesRead"), 1);

  Server.ReplyWith("/im/Message/MarkMessagesRead", host::StudioReply::Text("", 503));
  Await(Messages().MarkMessageAsRead(newest.back()));
  RunUntil([&] { return Log.Contains("failed to report read progress: ", LogLevel::Warning); });
}

TEST_F(MessageControllerTest, CountsMatchTheStoreWhenMarksAndDeletionsRaceWithAPull) {
  Connect();
  Chat.Edit([](host::ChatBook& book) {
    // 400 messages at 10 a page make 40 pages, which leaves room for marks and deletions between
    // them.
    book.PageSize = 10;
    for (int i = 0; i < 400; ++i) book.Send(9, 5, "hi", 1);
  });
  Messages().FetchMessages(false);
  for (int round = 1; Messages().IsFetching(); ++round) {
    for (const auto& message : Recent(1)) Await(Messages().MarkMessageAsRead(message));
    if (round % 5 == 0) Await(Messages().DeleteMessagesFromUser(kFriend));
  }

  const auto [total, unread] = Counts();
  // NULLIF turns a read mark of 1 into NULL, which COUNT leaves out, so the second number is the
  // unread messages. How many messages remain depends on timing, so the two sides are compared
  // with each other and not with a fixed number.
  EXPECT_THAT(Sql("SELECT COUNT(*) || ' ' || COUNT(NULLIF(IsRead, 1)) FROM MessageModel"),
              ElementsAre(fmt::format("{} {}", total, unread)));
}

constexpr int kKills = test::kSanitized ? 5 : 100;
// Set for a child process, where it carries the job as JSON and makes the same test call RunJob
// instead of playing the parent.
constexpr const char* kJobVariable = "QUILLMOOR_SYNC_JOB";

class KilledSyncTest : public test::ChatFixture {
 protected:
  // Syncs from the parent's studio into the parent's folder.
  void RunJob(const json::Value& job) {
    // The fixture's own client goes first, and the path is set before Restart, so that what starts
    // next works in the parent's folder.
    Client.reset();
    Options.App.PersistentDataPath = job["data"].AsString();
    Restart();
    Http->DefaultHeaders().With(
        [&](net::HttpHeaders& headers) { headers.Set("Authorization", job["auth"].AsString()); });
    Client = IMClientController::ConnectAsUser({Http, job["url"].AsString(), Messaging, kMe});
    Connect();
  }
};

TEST_F(KilledSyncTest, AfterManyKillsEveryMessageIsStoredOnce) {
  if (const char* job = std::getenv(kJobVariable)) return RunJob(json::Parse(job));
  Chat.Edit([](host::ChatBook& book) {
    book.PageSize = 100;
    // One message in four is the user's own, 5,000 in all, which leaves the 15,000 unread expected
    // below. At 100 a page the sync takes 200 pages.
    for (int i = 0; i < 20'000; ++i) i % 4 == 0 ? book.Send(5, 9, "mine", 1) : book.Send(9, 5, "theirs", 1);
  });
  const json::Value job = json::Object{
      {"data", Options.App.PersistentDataPath}, {"url", Server.Url()}, {"auth", "Bearer " + Accounts.OpenSession(kMe)}};
  std::mt19937 random(8);
  for (int life = 0; life < kKills; ++life) {
    // Cleared so that the wait below sees a request of this child and not one from an earlier
    // round.
    Server.ClearRequests();
    const test::TestProcess process({fmt::format("{}={}", kJobVariable, job.ToString())});
    RunUntil([&] { return Server.Count(kPullPath) > 0; });
    // Only picks the moment: in a fetch, among the inserts or in a commit.
    std::this_thread::sleep_for(std::chrono::microseconds(random() % 10'000));
  }
  Connect();

  EXPECT_THAT(Counts(), Pair(20'000, 15'000));
  // Ids are unique in the store, so 20000 rows with a highest id of 20000 mean that no message is
  // missing.
  EXPECT_THAT(Sql("SELECT COUNT(*) || ' ' || MAX(Id) FROM MessageModel"), ElementsAre("20000 20000"));
  EXPECT_THAT(Sql("PRAGMA integrity_check"), ElementsAre("ok"));
}

}  // namespace
}  // namespace quillmoor::im
