#pragma once

#include <memory>
#include <optional>

#include "host/studio/account_service.h"
#include "host/studio/broker_process.h"
#include "host/studio/chat_service.h"
#include "quillmoor/im/im_client_controller.h"
#include "quillmoor/transport/messaging/messaging_client.h"
#include "testing/platform/engine_fixture.h"

namespace quillmoor::test {

// A running app and the studio's chat service, which knows the own user and one friend. There is no broker until the
// test asks for one; without it the client hears of messages through `Pull`.
class ChatFixture : public EngineFixture {
 protected:
  static constexpr std::int64_t kMe = 5;
  static constexpr std::int64_t kFriend = 9;
  static constexpr const char* kWithFriend = "5-9";
  static constexpr const char* kPullPath = "/im/Message/FetchRecentMessages";

  ChatFixture();
  ~ChatFixture() override;

  // Replaces `Client` with one that is not initialised.
  void NewClient();
  // Initialises `Client` and waits for its first pull.
  void Connect();
  void Pull(bool withProgress = false);
  void AwaitPulls();

  // Starts a real broker, and returns once the connected `Client` hears from it.
  void UseBroker();
  void AwaitSubscriptions();

  // What the messaging client would report.
  void ReportBrokerDrop() { Messaging->OnDisConnect.Raise(net::MqttReason::UnspecifiedError, true); }
  void ReportBrokerReturn() { Messaging->OnConnectionSuccess.Raise(); }

  im::ContactController& Contacts() const { return Client->ContactController(); }
  im::GroupController& Groups() const { return Client->GroupController(); }
  im::MessageController& Messages() const { return Client->MessageController(); }

  // The cached total and unread counts, or zeros.
  std::pair<int, int> Counts(const std::string& conversationId = kWithFriend) const;

  // Runs a statement on the user's file through a connection of its own, and gives the first column's values.
  std::vector<std::string> Sql(const std::string& sql) const;

  std::optional<host::BrokerProcess> Broker;
  host::StudioServer Server;
  host::AccountService& Accounts = Server.Add<host::AccountService>();
  host::ChatService& Chat = Server.Add<host::ChatService>(Accounts);
  // The token goes only to the client's own host.
  std::shared_ptr<net::HttpClient> Http =
      std::make_shared<net::HttpClient>(net::HttpClientOptions{.BaseAddress = Server.Url("/")});
  std::shared_ptr<transport::MessagingClient> Messaging = transport::MessagingClient::Create(1, "127.0.0.1");
  std::shared_ptr<im::IMClientController> Client;
};

// What handlers on any thread have noted, in order. Copies share the notes.
class Journal {
 public:
  void Note(std::string line) const {
    _lines->With([&](auto& lines) { lines.push_back(std::move(line)); });
  }

  // Notes the label and what `describe` makes of the arguments, each time the event is raised.
  template <class... Args, class F>
  void Follow(Event<Args...>& event, std::string label, F describe) const {
    event.Add([*this, label, describe](Args... args) { Note(fmt::format("{} {}", label, describe(args...))); });
  }

  std::size_t Size() const { return _lines->Get().size(); }
  std::vector<std::string> Take() const { return _lines->Exchange({}); }

 private:
  std::shared_ptr<Guarded<std::vector<std::string>>> _lines = std::make_shared<Guarded<std::vector<std::string>>>();
};

}  // namespace quillmoor::test
