// A small game of its own: it passes consent, logs in as a guest, claims its mail, connects chat and prints the last
// line that a friend wrote. A second run on the same folder renews the session instead of logging in afresh.
//
//   game ENDPOINT BROKER ACCOUNTS_SITE DATA_FOLDER
//
// takes the first three as the studio prints them (scripts/run --serve). It prints a line a step; the library's
// warnings and errors go to standard error.

#include <chrono>
#include <filesystem>
#include <thread>

#include <fmt/core.h>

#include "quillmoor/accounts/sdk/account_sdk.h"
#include "quillmoor/accounts/sdk/events/sdk_events.h"
#include "quillmoor/im/contact_controller.h"
#include "quillmoor/im/im_client_controller.h"
#include "quillmoor/im/message_controller.h"
#include "quillmoor/kit/agents/agent_hub.h"
#include "quillmoor/kit/config/sdk_config_manager.h"
#include "quillmoor/kit/settings.h"
#include "quillmoor/mail/mail.h"
#include "quillmoor/platform/base/files.h"
#include "quillmoor/platform/base/log.h"
#include "quillmoor/platform/base/text.h"
#include "quillmoor/platform/engine/engine.h"
#include "quillmoor/platform/engine/frames.h"
#include "quillmoor/platform/net/network.h"
#include "quillmoor/platform/net/url.h"
#include "quillmoor/services/consent/agreement_client.h"
#include "quillmoor/services/core/service_core.h"
#include "quillmoor/transport/messaging/messaging_client.h"

using namespace quillmoor;
using namespace std::chrono_literals;

namespace {

constexpr std::int32_t kGameId = 1;
// How long the friend's line may take to arrive once chat is connected.
constexpr double kChatPatience = 30;

struct Studio {
  std::string Endpoint;
  net::Url Broker;
  std::string AccountsSite;
};

void Say(const std::string& line) {
  fmt::print("{}\n", line);
  std::fflush(stdout);
}

// The library keeps no log of its own: what it says reaches only those who listen.
Subscription ShowWarnings() {
  return OnLog().Subscribe([](const LogEntry& entry) {
    constexpr const char* kLevels[] = {"info", "warning", "error", "exception"};
    if (entry.Level != LogLevel::Info) {
      fmt::print(stderr, "{}: {}\n", kLevels[static_cast<int>(entry.Level)], entry.Message);
    }
  });
}

// A shipped game also installs its keys, and packages the configuration as an encrypted file.
void Configure(const Studio& studio) {
  kit::Settings settings;
  settings.AccountsSite = studio.AccountsSite;
  settings.BrokerPort = studio.Broker.Port();
  kit::Settings::Install(std::move(settings));

  const auto config = std::make_shared<kit::GameConfig>();
  config->Id = std::to_string(kGameId);
  config->Distro.Id = "example";
  config->Distro.GrantTypes = {std::make_shared<kit::NativeAuthGrantType>(kit::LoginType::Guest)};
  // Consent is asked by the phone's own side, which a desktop lacks; a phone's build turns ShowPrivacyPolicy on.
  config->Distro.AdditionalRules = kit::AdditionalRules{.ShowPrivacyPolicy = false};
  kit::SdkConfigManager::SetGameConfig(config);

  // The service core takes only the endpoint's scheme and host.
  const auto endpoint = net::Url::Parse(studio.Endpoint);
  net::RedirectConnections({endpoint.Host()}, {endpoint.Host(), endpoint.Port()});
}

Task<std::shared_ptr<services::QuillmoorServiceCore>> StartCore(std::string endpoint) {
  const auto core =
      std::make_shared<services::QuillmoorServiceCore>(endpoint, "English", kit::SdkConfigManager::gameConfig());
  core->Context->PrepareHttpClient(core->HttpClient());
  co_await core->EnsureInitialized();

  const services::AgreementClient agreements("", *core);
  const auto consent = co_await agreements.Setup();
  if (!consent.isOK) throw Error(ErrorKind::Cancelled, "No consent: " + consent.extra);
  co_return core;
}

Task<std::string> LogIn(const accounts::AccountSdk& sdk) {
  bool renewed = false;
  const auto listening = accounts::SdkEvents::RenewResultAction().Subscribe(
      [&renewed](const accounts::AccountGenericResult& renewal) { renewed = renewal.IsOk(); });
  const auto login = co_await sdk.Login(kit::UniversalSdkType::Guest).ToTask();
  if (!login.IsOk()) throw Error(ErrorKind::General, "Not logged in: " + EnumName(login.Error.Error));
  co_return fmt::format("{} player {}", renewed ? "Renewed the session of" : "Logged in as", sdk.GetUserInfo().Id);
}

std::string ItemsOf(const mail::ApiMailBoxResponse& mail) {
  std::vector<std::string> items;
  for (const auto& item : mail.Attachments.value_or(std::vector<mail::Attachment>())) {
    items.push_back(fmt::format("{} {}", item.Count, item.Id.value_or("?")));
  }
  return Join(items, ", ");
}

Task<std::string> ClaimMail(const mail::Mail& mail) {
  const auto mailbox = co_await mail.GetMailsAsync();
  for (const auto& each : mailbox.Mails.value_or(std::vector<mail::ApiMailResponse>())) {
    if (each.IsAccepted || !each.MailBox) continue;
    const auto claim = co_await mail.AcceptAttachmentsAsync({each.MailBox->MailBoxId});
    if (claim.ErrCode != mail::MailErrCode::Ok) throw Error(ErrorKind::General, "The mail was not claimed");
    co_return fmt::format("Claimed \"{}\": {}", each.MailBox->Title.value_or(""), ItemsOf(*each.MailBox));
  }
  co_return "There is no mail to claim";
}

// The newest message that somebody else wrote, once the pull that follows the connection has brought one.
Task<im::MessagePtr> AwaitOthersLine(std::shared_ptr<im::IMClientController> chat) {
  const double giveUp = Time::Unscaled() + kChatPatience;
  for (; Time::Unscaled() < giveUp; co_await NextFrame()) {
    for (const auto& conversation : chat->MessageController().GetConversations()) {
      const auto newest =
          co_await OnMainThread(chat->MessageController().GetRecentMessagesFromConversation(conversation->Id, 1));
      if (!newest.empty() && !chat->MessageController().IsMessageFromSelf(*newest.back())) co_return newest.back();
    }
  }
  throw Error(ErrorKind::Timeout, "Nobody wrote in chat");
}

Task<std::string> ReadChat(std::shared_ptr<services::QuillmoorServiceCore> core, std::string endpoint,
                           std::string brokerHost, std::int64_t userId) {
  const auto broker = transport::MessagingClient::Create(kGameId, brokerHost);
  const auto chat = im::IMClientController::ConnectAsUser(
      {.HttpClient = core->HttpClient(), .BaseUrl = endpoint, .MessagingClient = broker, .UserId = userId});
  co_await broker->ConnectAsUser(userId, core->Context->Token());
  co_await chat->Initialize();
  if (chat->State() != im::IMClientState::Connected) {
    throw Error(ErrorKind::General, "Chat is " + EnumName(chat->State()));
  }
  const auto line = co_await OnMainThread(AwaitOthersLine(chat));
  const auto sender = chat->ContactController().GetContact(line->SenderId);
  const auto name = sender ? sender->NickName().value_or("") : "";
  co_await OnMainThread(chat->Disconnect());
  broker->Dispose();
  co_return fmt::format("{} wrote: {}", name.empty() ? std::to_string(line->SenderId) : name,
                        line->Content.value_or(""));
}

Task<> Play(Studio studio) {
  const auto core = co_await StartCore(studio.Endpoint);
  const auto sdk = accounts::AccountSdk::Bootstrap({core, core->GameConfig});
  Say(co_await LogIn(*sdk));
  const mail::Mail mail(core->HttpClient());
  Say(co_await OnMainThread(ClaimMail(mail)));
  Say(co_await OnMainThread(ReadChat(core, studio.Endpoint, studio.Broker.Host(), sdk->GetUserInfo().Id)));
}

void Run(const Studio& studio, const std::string& dataFolder) {
  CreateFolders(dataFolder);
  // The thread that makes the engine is the main thread, on which the library is started. A guest is the device's, so
  // each folder stands for a phone of its own.
  Engine engine({.App = {.Identifier = "com.example.game",
                         .Version = "1.0.0",
                         .PersistentDataPath = dataFolder,
                         .ContentPath = CONTENT_DIR},
                 .Device = {.UniqueIdentifier = std::filesystem::absolute(dataFolder).string()}});
  Configure(studio);
  engine.Start({.BeforeFirstScene = {kit::AgentHub::CreateHubOnStart}});

  const auto playing = Play(studio);
  while (!playing.IsDone()) {
    engine.Step();
    std::this_thread::sleep_for(16ms);
  }
  playing.Get();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    fmt::print(stderr, "usage: game ENDPOINT BROKER ACCOUNTS_SITE DATA_FOLDER\n");
    return 2;
  }
  const auto logging = ShowWarnings();
  try {
    // The broker is a host and a port, as "127.0.0.1:1883".
    Run({.Endpoint = argv[1], .Broker = net::Url::Parse(std::string("mqtt://") + argv[2]), .AccountsSite = argv[3]},
        argv[4]);
  } catch (const std::exception& error) {
    fmt::print(stderr, "{}\n", error.what());
    return 1;
  }
}
