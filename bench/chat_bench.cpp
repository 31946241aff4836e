/*
 * Measures the chat client against a studio server and a local message store. The first sync of
 * 100,000 messages is timed against a bare loop that fetches, parses and inserts the same pages; a
 * second measurement follows the heap during such a sync. The third counts SQLite's virtual
 * machine steps for one new message, with a short and with a long stored history, to show how the
 * work grows. World sets up the server, the accounts and the temporary folder that they share.
 */
#include <atomic>

#include <boost/json/parse.hpp>
#include <curl/curl.h>
#include <fmt/core.h>
#include <malloc.h>
#include <sqlite3.h>

#include "bench/harness.h"
#include "host/studio/account_service.h"
#include "host/studio/chat_service.h"
#include "quillmoor/im/im_client_controller.h"
#include "quillmoor/im/store/schema.h"
#include "quillmoor/platform/base/files.h"
#include "quillmoor/platform/engine/engine.h"
#include "quillmoor/transport/messaging/messaging_client.h"
#include "testing/platform/temp_folder.h"
#include "testing/platform/wait.h"

namespace quillmoor::bench {
namespace {

constexpr std::int64_t kMe = 5;
constexpr std::int64_t kFirstFriend = 100;
constexpr int kFriends = 100;
constexpr int kMessages = 100'000;
constexpr int kPageSize = 200;
constexpr const char* kPullPath = "/im/Message/FetchRecentMessages";

void Check(bool holds, const char* what) {
  if (!holds) throw Error(ErrorKind::InvalidData, what);
}

// An app whose user has a hundred friends, and their studio.
struct World {
  World() {
    Server.SetRecording(false);
    Chat.AddProfile(kMe, "Me");
    for (auto user = kFirstFriend; user < kFirstFriend + kFriends; ++user) {
      Chat.AddProfile(user, "Friend");
      Chat.MakeFriends(kMe, user);
    }
    Http->DefaultHeaders().With(
        [&](net::HttpHeaders& headers) { headers.Set("Authorization", "Bearer " + Accounts.OpenSession(kMe)); });
  }

  // Gives the path of the user's store, which then has the tables and no rows.
  std::filesystem::path EmptyStore() const {
    // The folder is named after kMe, and the two have to change together. Whatever an earlier
    // round stored is deleted, so each sync starts from nothing.
    std::filesystem::remove_all(Folder / "5");
    CreateFolders(Folder / "5");
    im::SqlConnection connection(Folder / "5/msg.db");
    im::CreateTablesIfNeeded(connection);
    return Folder / "5/msg.db";
  }

  std::shared_ptr<im::IMClientController> NewClient() const {
    return im::IMClientController::ConnectAsUser({Http, Server.Url(), Messaging, kMe});
  }

  // Serves the whole history from pages made beforehand, so that the server's work hides nothing.
  void ServeHistory() {
    std::vector<host::StudioReply> pages;
    Chat.Edit([&](host::ChatBook& book) {
      book.PageSize = kPageSize;
      for (int i = 0; i < kMessages; ++i) {
        // Senders take turns, so each of the 100 friends sends 1,000 of the messages.
        book.Send(kFirstFriend + i % kFriends, kMe, fmt::format("Meet me at the east gate, wave {} is near", i), 1);
      }
      for (int cursor = 0; cursor < kMessages; cursor += kPageSize) {
        pages.push_back(host::StudioReply::Json(book.Page(kMe, cursor, cursor == 0)));
      }
    });
    Server.Post(kPullPath, [pages](const host::StudioRequest& request) {
      // Works for cursors that advance by whole pages: 400 divided by 200 gives the third page.
      // The 500 pages end at index 499, so a request with cursor 100,000 throws, and a client has
      // to stop at the end-of-stream mark.
      return pages.at(request.Json()["cursor"].AsInt64() / kPageSize);
    });
  }

  // The order of the members matters: the engine needs the folder's path, the accounts and the
  // HTTP client need the server, and the chat service needs the accounts. They are destroyed in
  // reverse, the folder last.
  test::TempFolder Folder;
  Engine Running{{.App = {.PersistentDataPath = Folder.Path()}}};
  host::StudioServer Server;
  host::AccountService& Accounts = Server.Add<host::AccountService>();
  // The token goes only to the client's own host.
  std::shared_ptr<net::HttpClient> Http =
      std::make_shared<net::HttpClient>(net::HttpClientOptions{.BaseAddress = Server.Url("/")});
  host::ChatService& Chat = Server.Add<host::ChatService>(Accounts);
  std::shared_ptr<transport::MessagingClient> Messaging = transport::MessagingClient::Create(1, "127.0.0.1");
};

void AwaitPulls(const im::IMClientController& client) {
  test::WaitUntil([&] { return !client.MessageController().IsFetching(); });
}

void Connect(im::IMClientController& client) {
  test::Await(client.Initialize());
  // The wait is part of connecting, so a timed sync includes the pulls that are still running when
  // Initialize finishes.
  AwaitPulls(client);
}

double SecondsOfSync(const World& world, const std::function<void(const im::MessagePtr&)>& onMessage = nullptr) {
  world.EmptyStore();
  const auto client = world.NewClient();
  // Added before connecting, so that the handler sees the sync from its first message.
  if (onMessage) client->MessageController().OnMessageReceived.Add(onMessage);
  const double seconds = SecondsOf([&] { Connect(*client); });
  int total = 0;
  for (const auto& conversation : client->MessageController().GetConversations())
    total += conversation->TotalMessageCount;
  Check(total == kMessages, "The sync lost messages");
  test::Await(client->Disconnect());
  return seconds;
}

// The floor: libcurl, Boost.JSON and SQLite in one loop.
class BareSync {
 public:
  BareSync(const std::string& url, const std::filesystem::path& store) {
    sqlite3_open(store.c_str(), &_db);
    // The table must exist by now, or the statement cannot be prepared; EmptyStore creates it
    // before handing over the path.
    sqlite3_prepare_v2(_db, "INSERT OR REPLACE INTO MessageModel VALUES (?, ?, ?, ?, 0, ?, ?, ?)", -1, &_insert,
                       nullptr);
    curl_easy_setopt(_curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(_curl, CURLOPT_PROXY, "");
    curl_easy_setopt(_curl, CURLOPT_WRITEDATA, &_reply);
    curl_easy_setopt(
        _curl, CURLOPT_WRITEFUNCTION, +[](char* bytes, std::size_t, std::size_t count, std::string* reply) {
          reply->append(bytes, count);
          return count;
        });
  }

  ~BareSync() {
    // The statement goes first, because sqlite3_close refuses to close a connection that still has
    // one.
    sqlite3_finalize(_insert);
    sqlite3_close(_db);
    curl_easy_cleanup(_curl);
  }

  void Run() {
    for (bool eos = false; !eos;) {
      const auto page = Fetch();
      // A page and the cursor that follows it are committed together, so the stored cursor never
      // runs ahead of the stored messages. It also spares a commit for each message.
      Execute("BEGIN");
      for (const auto& message : page.at("messages").as_array()) Insert(message.as_object());
      Execute(fmt::format("INSERT OR REPLACE INTO IMMeta VALUES (0, {}); COMMIT", _cursor));
      eos = page.at("eos").as_bool();
    }
  }

 private:
  boost::json::value Fetch() {
    _reply.clear();
    // The copying option is needed because the formatted string is gone at the end of this
    // statement, before the request is sent.
    curl_easy_setopt(_curl, CURLOPT_COPYPOSTFIELDS, fmt::format(R"({{"cursor":{}}})", _cursor).c_str());
    Check(curl_easy_perform(_curl) == CURLE_OK, "The fetch failed");
    return boost::json::parse(_reply);
  }

  void Insert(const boost::json::object& message) {
    // The id of the last message inserted becomes the cursor of the next fetch.
    _cursor = message.at("id").as_int64();
    sqlite3_bind_int64(_insert, 1, _cursor);
    sqlite3_bind_int64(_insert, 2, message.at("sender").as_int64());
    sqlite3_bind_int64(_insert, 3, message.at("recipient").as_int64());
    // SQLITE_STATIC makes SQLite read the text in place; the parsed page outlives the step below,
    // which is all that this needs.
    sqlite3_bind_text(_insert, 4, message.at("conversationId").as_string().c_str(), -1, SQLITE_STATIC);
    sqlite3_bind_int64(_insert, 5, message.at("type").as_int64());
    sqlite3_bind_text(_insert, 6, message.at("content").as_string().c_str(), -1, SQLITE_STATIC);
    sqlite3_bind_int64(_insert, 7, Instant::TryParse(message.at("timestamp").as_string())->UtcTicks().count());
    Check(sqlite3_step(_insert) == SQLITE_DONE, "The insert failed");
    sqlite3_reset(_insert);
  }

  void Execute(const std::string& sql) {
    Check(sqlite3_exec(_db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK, "The statement failed");
  }

  CURL* _curl = curl_easy_init();
  sqlite3* _db = nullptr;
  sqlite3_stmt* _insert = nullptr;
  std::string _reply;
  std::int64_t _cursor = 0;
};

Measurement MeasureSync() {
  World world;
  world.ServeHistory();
  const auto bare = [&] {
    // Emptying the store, opening it and preparing the statement happen outside the timed part.
    BareSync sync(world.Server.Url(kPullPath), world.EmptyStore());
    return SecondsOf([&] { sync.Run(); });
  };
  return Ratio({"first sync", [&] { return SecondsOfSync(world); }}, {"libcurl, Boost.JSON and SQLite", bare}, 3);
}

// Counted from a fifth of the way, when SQLite's page cache has filled.
Measurement MeasureSyncMemory() {
  World world;
  world.ServeHistory();
  std::vector<double> mebibytes;
  SecondsOfSync(world, [&](const im::MessagePtr& message) {
    // Samples the bytes in use at every 20,000th id. With ids from 1 to 100,000 that makes five
    // samples, and the last minus the first spans 80,000 messages.
    if (message->Id % (kMessages / 5) == 0) mebibytes.push_back(static_cast<double>(mallinfo2().uordblks) / (1 << 20));
  });
  return {std::max(mebibytes.back() - mebibytes.front(), 0.0), "growth of the heap over the last 80,000 messages"};
}

// Counts the virtual machine steps of every connection that is opened while it lives.
class StepCounter {
 public:
  // SQLite calls Attach for each connection opened from now on, so the counter has to exist before
  // the client opens its store.
  StepCounter() { sqlite3_auto_extension(reinterpret_cast<void (*)()>(Attach)); }
  ~StepCounter() { sqlite3_reset_auto_extension(); }

  static inline std::atomic<std::int64_t> Steps = 0;

 private:
  static int Attach(sqlite3* db, char**, const sqlite3_api_routines*) {
    const auto count = [](unsigned, void*, void* statement, void*) {
      // The profile event comes when a statement finishes. Passing true sets the statement's own
      // count back to zero, so a statement that is run again adds only its new steps.
      Steps += sqlite3_stmt_status(static_cast<sqlite3_stmt*>(statement), SQLITE_STMTSTATUS_VM_STEP, true);
      return 0;
    };
    return sqlite3_trace_v2(db, SQLITE_TRACE_PROFILE, count, nullptr);
  }
};

// Fills the store with `stored` old messages, shared evenly among the friends: 2,000 rows give
// each of the 100 conversations 20. Then it counts the steps for receiving one message, marking it
// as read and reconnecting.
std::int64_t StepsOfOneMessage(std::int64_t stored) {
  World world;
  // Ids below those that the service gives out, so that they are the older ones.
  im::SqlConnection(world.EmptyStore())
      .Execute(
          "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < ?1) INSERT INTO MessageModel "
          "SELECT i - ?1, ?2 + i * ?3 / ?1, 5, '5-' || (?2 + i * ?3 / ?1), 1, 1, 'old', 0 FROM n",
          stored, kFirstFriend, kFriends);
  // Made after the old rows are inserted, so that their steps are not counted, and before the
  // client connects.
  const StepCounter counter;
  const auto client = world.NewClient();
  auto& messages = client->MessageController();
  Connect(*client);

  // Drops the steps of the first connection, along with any left from the previous run, since the
  // counter is static.
  StepCounter::Steps = 0;
  const auto id = world.Chat.Send(kFirstFriend, kMe, "new");
  messages.FetchMessages(false);
  AwaitPulls(*client);
  test::Await(messages.MarkMessageAsRead(test::Await(messages.GetRecentMessagesFromConversation("5-100", 1)).at(0)));
  // The read mark has to reach the server before the connection is disturbed, so that both runs do
  // the same work in the same order.
  test::WaitUntil([&] { return world.Chat.ReadProgress(kMe, "5-100") == id; });
  // Or the reconnection might skip its refresh of the contacts in one of the two runs.
  test::WaitUntil([&] {
    return Instant::UtcNow() - client->ContactController().LastContactRefreshTime() > std::chrono::seconds(1);
  });
  // Raises the messaging events by hand: a lost connection, then a successful one, which puts the
  // client through its reconnection.
  world.Messaging->OnDisConnect.Raise(net::MqttReason::UnspecifiedError, true);
  world.Messaging->OnConnectionSuccess.Raise();
  test::WaitUntil([&] { return client->State() == im::IMClientState::Connected; });
  AwaitPulls(*client);
  Check(messages.GetConversations().size() == kFriends, "The history was pruned");
  return StepCounter::Steps;
}

Measurement MeasureHistoryGrowth() {
  const auto few = StepsOfOneMessage(2'000);
  const auto many = StepsOfOneMessage(1'000'000);
  // The longer history has 500 times the messages. A ratio near 1 means that the work does not
  // depend on the history; work in proportion to it would come near 500.
  return {static_cast<double>(many) / static_cast<double>(few),
          fmt::format("{} steps with 1,000,000 messages, {} with 2,000", many, few)};
}

}  // namespace
}  // namespace quillmoor::bench

int main(int argc, char** argv) {
  using namespace quillmoor::bench;
  return RunRows(argc, argv,
                 {{"chat_sync", 1.3, MeasureSync},
                  {"chat_sync_memory_mib", 1, MeasureSyncMemory},
                  {"chat_history_growth", 2, MeasureHistoryGrowth}});
}
