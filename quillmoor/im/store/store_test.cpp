/*
 * Exercises the chat store against real files in a temporary folder, from single queries up to the
 * manager that opens the file and queues work on it. Some tests use the database class directly;
 * others go through the manager and await its tasks. Several first write to the file over a plain
 * connection, to put it in a state that the store itself would not produce, and close that
 * connection before the store opens. The last two need no file and check records and contact
 * merging.
 */
#include <gmock/gmock.h>

#include "quillmoor/im/api/sending_records.h"
#include "quillmoor/im/store/data_mapper.h"
#include "quillmoor/im/store/db_manager.h"
#include "quillmoor/platform/json/json.h"
#include "testing/platform/temp_folder.h"
#include "testing/platform/wait.h"

namespace quillmoor::im {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

// Goes through the mapper so that the row has the form the store expects; the read flag is then
// set by hand.
MessagePtr Stored(std::int64_t id, bool isRead, std::string conversationId = "5-9") {
  auto message = DataMapper::ToDBModel(Message{.Id = id, .ConversationId = std::move(conversationId)});
  message->IsRead = isRead;
  return message;
}

std::vector<std::int64_t> IdsOf(const std::vector<MessagePtr>& messages) {
  std::vector<std::int64_t> ids;
  for (const auto& message : messages) ids.push_back(message->Id);
  return ids;
}

class StoreTest : public testing::Test {
 protected:
  // Declared before `Path`, which is built from it: members are initialized in this order.
  test::TempFolder Folder;
  const std::filesystem::path Path = Folder / "msg.db";
};

TEST_F(StoreTest, PagesAndReadProgressStopAtTheRightMessages) {
  ChatDatabase db(Path);
  EXPECT_EQ(db.GetConversationReadProgress("5-9"), nullptr);
  db.SaveMessages({Stored(1, true), Stored(2, false, "g:a"), Stored(3, false), Stored(4, true), Stored(5, false)}, 5);

  // Forward from 1, exclusive, at most 2 rows. Id 2 lies between but belongs to the group, so the
  // page is 3 and 4.
  EXPECT_THAT(IdsOf(db.GetMessagesFromConversation("5-9", 1, 2, true)), ElementsAre(3, 4));
  EXPECT_THAT(IdsOf(db.GetMessagesFromConversation("5-9", 5, 9, false)), ElementsAre(4, 3, 1));
  // Progress is the last message before the first unread one. Id 4 is read, but 3 is not, so it
  // stays at 1. Marking up to 3 changes just that row, and progress then runs on to 4, held back
  // by 5.
  EXPECT_EQ(db.GetConversationReadProgress("5-9")->Id, 1);
  EXPECT_EQ(db.MarkConversationRead("5-9", 3), 1);
  EXPECT_EQ(db.GetConversationReadProgress("5-9")->Id, 4);
  EXPECT_EQ(db.GetConversationReadProgress("g:a"), nullptr);

  // A negative cursor leaves the stored one as it was.
  db.SaveMessages({}, -1);
  EXPECT_EQ(db.GetMessageCursor(), 5);
}

TEST_F(StoreTest, PruningKeepsAListOfAnyLength) {
  ChatDatabase db(Path);
  db.SaveMessages({Stored(1, true, "7"), Stored(2, true, "gone"), Stored(3, true, "39999")}, 3);
  std::set<std::string> keep;
  // More names than the 32,766 parameters that a SQLite statement takes by default, so a list
  // bound one parameter per name would fail here.
  for (int i = 0; i < 40'000; ++i) keep.insert(std::to_string(i));
  EXPECT_THAT(db.DeleteConversationExcept(keep), ElementsAre("gone"));
  // An empty list keeps nothing. The names come back in text order, which puts "39999" before "7".
  EXPECT_THAT(db.DeleteConversationExcept({}), ElementsAre("39999", "7"));
  EXPECT_THAT(db.GetConversations(), IsEmpty());
}

TEST_F(StoreTest, AnOlderFileGainsItsMissingColumnsAndContentComesBackWhole) {
  {
    // The block closes this connection before the store opens the same file.
    SqlConnection older(Path);
    older.Execute("CREATE TABLE MessageModel (Id bigint primary key not null, ConversationId varchar(64))");
    older.Execute("INSERT INTO MessageModel VALUES (1, '5-9')");
  }
  ChatDatabase db(Path);
  const auto message = Stored(2, false);
  // A long text with a NUL inside and a multi-byte character after it: anything that stops at the
  // terminator or counts characters for bytes would cut it short.
  message->Content = std::string(5000, 'x') + '\0' + "尾";
  db.SaveMessages({message}, 2);

  const auto messages = db.GetMessagesFromConversation("5-9", 0, 9, true);
  ASSERT_THAT(IdsOf(messages), ElementsAre(1, 2));
  // The row from before the upgrade has NULL in the added column, which must read as absent and
  // not as an empty text.
  EXPECT_EQ(messages[0]->Content, std::nullopt);
  EXPECT_EQ(messages[1]->Content, message->Content);
}

TEST_F(StoreTest, AFileWhoseTablesAreNotOursIsSetAsideAndTheStoreStartsAfresh) {
  // In turn: a table without a key, a view in a table's place, a second table without its key, and
  // a key on the wrong column.
  for (const auto* const foreign :
       {"CREATE TABLE MessageModel (Id bigint, ConversationId varchar(64))",
        "CREATE VIEW MessageModel AS SELECT 1 AS Id", "CREATE TABLE IMMeta (Id integer, MessageCursor bigint)",
        "CREATE TABLE ContactModel (UserId bigint, NickName varchar primary key)"}) {
    // Both files go between rounds; a leftover damaged copy would make the later check pass by
    // itself.
    for (const auto* const part : {"msg.db", "msg.db.damaged"}) std::filesystem::remove(Folder / part);
    SqlConnection(Path).Execute(foreign);
    const auto store = std::make_shared<DBManager>(5, Path);
    std::vector<FoundWhile> freshStarts;
    // Subscribed before opening, since the event is raised while the file is being opened.
    store->OnStartedAfresh.Add([&](FoundWhile found) { freshStarts.push_back(found); });

    test::Await(store->InitializeAsync());
    test::Await(store->WithDb([](ChatDatabase& db) {
      db.SaveMessages({Stored(1, true)}, 1);
      db.SaveMessages({Stored(2, true)}, 2);
    }));

    EXPECT_THAT(freshStarts, ElementsAre(FoundWhile::Opening)) << foreign;
    EXPECT_TRUE(std::filesystem::exists(Folder / "msg.db.damaged")) << foreign;
    // The second save must replace the first cursor, so 2 is expected.
    EXPECT_EQ(test::Await(store->WithDb(&ChatDatabase::GetMessageCursor)), 2) << foreign;
  }
}

TEST_F(StoreTest, ATimeBeyondTheCalendarLeavesTheRestOfTheConversationReadable) {
  {
    ChatDatabase db(Path);
    db.SaveMessages({Stored(1, true), Stored(2, false), Stored(3, false)}, 3);
  }
  // Values that no calendar date can hold. They are read back as the nearest end of the range,
  // years 9999 and 1, instead of failing the whole page.
  SqlConnection(Path).Execute("UPDATE MessageModel SET Timestamp = ? WHERE Id = 2", std::int64_t{INT64_MAX});
  SqlConnection(Path).Execute("UPDATE MessageModel SET Timestamp = -1 WHERE Id = 3");

  const auto messages = ChatDatabase(Path).GetMessagesFromConversation("5-9", 0, 9, true);
  ASSERT_THAT(IdsOf(messages), ElementsAre(1, 2, 3));
  EXPECT_EQ(messages[1]->Timestamp.UtcReading().Year(), 9999);
  EXPECT_EQ(messages[2]->Timestamp.UtcReading().Year(), 1);
}

TEST_F(StoreTest, OnlyTheAppMayReadTheStoreAndItsFolder) {
  namespace fs = std::filesystem;
  // The subfolder does not exist yet, so the store has to create it, with owner-only access as
  // well.
  const auto path = Folder / "5" / "msg.db";
  const auto store = std::make_shared<DBManager>(5, path);
  test::Await(store->InitializeAsync());
  test::Await(store->WithDb([](ChatDatabase& db) { db.SaveMessages({Stored(1, true)}, 1); }));

  EXPECT_EQ(fs::status(path).permissions(), fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(fs::status(path.parent_path()).permissions(), fs::perms::owner_all);
}

TEST_F(StoreTest, UsesTakeTheirTurnsWithOpeningAndClosing) {
  const auto store = std::make_shared<DBManager>(5, Path);
  const auto early = store->WithDb(&ChatDatabase::GetMessageCursor);
  // Not awaited: the next use is queued behind the opening, and disposal behind that use. So the
  // middle call succeeds with the empty store's cursor, 0, while the ones before and after are
  // refused.
  store->InitializeAsync().Forget();
  const auto inTime = store->WithDb(&ChatDatabase::GetMessageCursor);
  store->Dispose();
  const auto late = store->WithDb(&ChatDatabase::GetMessageCursor);

  EXPECT_EQ(test::Await(inTime), 0);
  for (const auto& use : {early, late}) {
    EXPECT_EQ(MessageOf(test::AwaitFailure(use)), "Call InitializeAsync before using DBManager.");
  }
}

TEST_F(StoreTest, AKeyedStoreWritesNothingInTheClear) {
  const auto store = std::make_shared<DBManager>(5, Path, "key");
  EXPECT_EQ(KindOf(test::AwaitFailure(store->InitializeAsync())), ErrorKind::NotSupported);
  // The refusal has to come before any file is created, not after an unencrypted one has been
  // made.
  EXPECT_TRUE(std::filesystem::is_empty(Folder.Path()));
}

TEST(ChatRecordsTest, AbsentMembersAreLeftOutAndAGamesOwnTypeIsKept) {
  EXPECT_EQ(json::Write(SendMessageRequest{.Recipient = 9}), R"({"recipient":9})");
  EXPECT_EQ(json::Write(AddMemberRequest{"a", {{5, 9}}}), R"({"groupId":"a","members":[5,9]})");
  const auto reply = json::Read<SendMessageResponse>(R"({"message":{"id":7,"type":3005}})");
  EXPECT_EQ(reply.Message.value().Type, MessageType{3005});
}

TEST(DataMapperTest, AFreshContactIsAChangeWhenItCarriesGameStatuses) {
  for (const auto& [text, isChange] : {std::pair{R"({"userId":9,"nickName":"Nine"})", false},
                                       {R"({"userId":9,"onlineStatus":{}})", false},
                                       {R"({"userId":9,"onlineStatus":{"7":{"online":true}}})", true},
                                       {R"({"userId":9,"onlineStatus":{"7":null}})", true}}) {
    const auto cached = DataMapper::ToDBModel(json::Read<Contact>(text));
    // Both sides come from the same text, so the name never differs. An entry under `onlineStatus`
    // counts as a change even when it is null; an empty object does not.
    EXPECT_EQ(DataMapper::Merge(*cached, *DataMapper::ToDBModel(json::Read<Contact>(text))), isChange) << text;
  }
}

}  // namespace
}  // namespace quillmoor::im
