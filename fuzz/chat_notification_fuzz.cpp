// What the broker delivers on a user's system topic, to a chat client with a friend and a conversation.

#include <atomic>

#include "fuzz/harness.h"
#include "host/studio/account_service.h"
#include "host/studio/chat_service.h"
#include "quillmoor/im/im_client_controller.h"
#include "quillmoor/kit/settings.h"
#include "quillmoor/transport/messaging/messaging_client.h"
#include "testing/transport/scripted_broker.h"

namespace quillmoor::fuzz {
namespace {

constexpr std::int64_t kMe = 5;
constexpr std::int64_t kFriend = 9;

struct SignedInUser {
  SignedInUser() {
    Server.SetRecording(false);
    Chat.AddProfile(kMe, "Me");
    Chat.AddProfile(kFriend, "Nine");
    Chat.MakeFriends(kMe, kFriend);
    Chat.Send(kFriend, kMe, "Hello");

    // The token goes only to the client's own host.
    const auto http = std::make_shared<net::HttpClient>(net::HttpClientOptions{.BaseAddress = Server.Url("/")});
    const auto token = Accounts.OpenSession(kMe);
    http->DefaultHeaders().With([&](net::HttpHeaders& headers) { headers.Set("Authorization", "Bearer " + token); });
    Client = im::IMClientController::ConnectAsUser(
        {.HttpClient = http, .BaseUrl = Server.Url("/"), .MessagingClient = Messaging, .UserId = kMe});

    kit::Settings::Edit([&](kit::Settings& settings) { settings.BrokerPort = Broker.Port(); });
    Await(Messaging->ConnectAsUser(kMe, token));
    Await(Client->Initialize());
    Witness = Messaging->OpenSubscribingConnection("witness");
    Witness->OnReceiveMessage.Add([this](const auto&, const auto&) { Delivered = true; });
    RunUntil([&] { return !Broker.Packets(host::MqttPacketType::Subscribe).empty(); });
  }

  ~SignedInUser() {
    Await(Client->Disconnect());
    Messaging->Dispose();
  }

  test::ScriptedBroker Broker;
  host::StudioServer Server;
  host::AccountService& Accounts = Server.Add<host::AccountService>();
  host::ChatService& Chat = Server.Add<host::ChatService>(Accounts);
  std::shared_ptr<transport::MessagingClient> Messaging = transport::MessagingClient::Create(1, "127.0.0.1");
  std::shared_ptr<im::IMClientController> Client;
  // Hears each message after the chat client has handled it.
  std::shared_ptr<transport::MessagingReceiver> Witness;
  std::atomic<bool> Delivered = false;
};

}  // namespace

void Run(const std::string& input) {
  auto& user = Shared<SignedInUser>();
  // The system topic is the last that the chat client opens.
  const auto witness = user.Witness->ReceiverId;
  user.Broker.Deliver({.Topic = "c/im/system/5",
                       .Payload = input,
                       .Format = net::MqttPayloadFormat::Text,
                       .SubscriptionIds = {witness - 1, witness}});
  RunUntil([&] { return user.Delivered.exchange(false); });

  // A request of our own keeps those that notifications start from piling up.
  Await(user.Client->ContactController().RefreshContacts());
  Require(user.Client->State() == im::IMClientState::Connected, "no notification ends the session");
}

}  // namespace quillmoor::fuzz
