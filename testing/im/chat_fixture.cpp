/*
 * Sets up two befriended users and a chat client for the first of them. The constructor opens a
 * session and builds the client, but the client goes online only with Connect. Pull and Connect
 * return once no fetch is running. UseBroker adds live messages, while Counts and Sql let a test
 * compare the state in memory with the stored rows.
 */
#include "testing/im/chat_fixture.h"

#include "quillmoor/im/store/sqlite.h"
#include "quillmoor/kit/settings.h"

namespace quillmoor::test {

ChatFixture::ChatFixture() {
  Chat.AddProfile(kMe, "Me");
  Chat.AddProfile(kFriend, "Nine");
  Chat.MakeFriends(kMe, kFriend);
  const auto token = Accounts.OpenSession(kMe);
  // Set before the client is built on this HTTP client, so that its requests carry the session's
  // token.
  Http->DefaultHeaders().With([&](net::HttpHeaders& headers) { headers.Set("Authorization", "Bearer " + token); });
  NewClient();
}

ChatFixture::~ChatFixture() {
  Messaging->Dispose();
}

void ChatFixture::NewClient() {
  // There is no client yet when the constructor calls this; later calls disconnect the old one
  // before replacing it.
  if (Client) Await(Client->Disconnect());
  Client = im::IMClientController::ConnectAsUser(
      {.HttpClient = Http, .BaseUrl = Server.Url("/"), .MessagingClient = Messaging, .UserId = kMe});
}

void ChatFixture::Connect() {
  Await(Client->Initialize());
  EXPECT_EQ(Client->State(), im::IMClientState::Connected);
  AwaitPulls();
}

void ChatFixture::Pull(bool withProgress) {
  Messages().FetchMessages(withProgress);
  AwaitPulls();
}

void ChatFixture::AwaitPulls() {
  RunUntil([&] { return !Messages().IsFetching(); });
}

void ChatFixture::UseBroker() {
  Chat.UseBroker(Broker.emplace());
  // The port has to be in the settings before the messaging client connects.
  kit::Settings::Edit([&](kit::Settings& settings) { settings.BrokerPort = Broker->Port(); });
  Await(Messaging->ConnectAsUser(kMe, "token"));
  AwaitSubscriptions();
}

// The system topic is the second to be subscribed, and a notification of this type has no effect.
void ChatFixture::AwaitSubscriptions() {
  constexpr std::string_view kEcho = "Received System Notification: TransientNotificationBegin";
  const int before = Log.Count(kEcho);
  RunUntil([&] {
    // Publishes again on each check, since a message sent before the subscription stands may reach
    // nobody. The count taken beforehand keeps older echoes from ending the wait.
    Broker->PublishText("c/im/system/5", R"({"type":1000})");
    return Log.Count(kEcho) > before;
  });
}

std::pair<int, int> ChatFixture::Counts(const std::string& conversationId) const {
  const auto conversation = Messages().GetConversation(conversationId);
  // An unknown conversation gives 0 and 0, the same as an empty one.
  if (!conversation) return {};
  return {conversation->TotalMessageCount.load(), conversation->UnreadCount.load()};
}

std::vector<std::string> ChatFixture::Sql(const std::string& sql) const {
  im::SqlConnection connection(Folder / "data/5/msg.db");
  std::vector<std::string> values;
  // Keeps only the first column of each row, with a null value written as the text NULL.
  for (auto rows = connection.Query(sql); rows.Next();) values.push_back(rows.Text(0).value_or("NULL"));
  return values;
}

}  // namespace quillmoor::test
