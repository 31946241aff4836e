// A message from a web page, with its encrypted and its Base64 data. It reaches a page that the game keeps open in a
// web view of its own, and then each page of the accounts site, which the accounts layer opens on the service core's
// web view for a guest who is logged in against the studio. Nothing here may throw.

#include "fuzz/harness.h"
#include "host/android/scripted_browser.h"
#include "host/studio/account_service.h"
#include "host/studio/content_service.h"
#include "quillmoor/accounts/sdk/account_sdk.h"
#include "quillmoor/accounts/sdk/events/sdk_events.h"
#include "quillmoor/accounts/sdk/ui/widgets/temp_message.h"
#include "quillmoor/kit/config/sdk_config_manager.h"
#include "quillmoor/kit/settings.h"
#include "quillmoor/kit/storage/crypt_util.h"
#include "quillmoor/services/core/service_core.h"
#include "quillmoor/services/web_view/web_view_client.h"

namespace quillmoor::fuzz {
namespace {

using accounts::AccountSdk;
using accounts::SdkEvents;
using services::WebViewClient;
using Text = const std::string&;

constexpr char kServiceHost[] = "api.studio.test";
constexpr char kAccountsSite[] = "https://accounts.studio.test";

host::ScriptedWebView& ViewOf(const WebViewClient& client) {
  return *static_cast<host::ScriptedWebView*>(client.GetWebView());
}

// The agent hub reads it as it is made.
std::shared_ptr<kit::GameConfig> GuestDistro() {
  auto config = std::make_shared<kit::GameConfig>(
      kit::GameConfig{.Id = "game-1", .Name = "Game", .Version = "1.0.0", .Distro = {.Id = "distro-1"}});
  config->Distro.GrantTypes = {std::make_shared<kit::NativeAuthGrantType>(kit::LoginType::Guest)};
  kit::SdkConfigManager::SetGameConfig(config);
  return config;
}

// The accounts layer on a started core, in the order in which a game starts them, and a page of the game's own. The
// clock moves only when the player has something to wait for.
struct SignedInGuest {
  SignedInGuest() {
    Server.SetRecording(false);
    Server.Impersonate(kServiceHost);
    host::ScriptedBrowser::Install();
    kit::Settings::Edit([](kit::Settings& settings) { settings.AccountsSite = kAccountsSite; });
    const auto config = GuestDistro();
    kit::AgentHub::CreateHubOnStart();
    Core = std::make_shared<services::QuillmoorServiceCore>(std::string("http://") + kServiceHost, "ChineseSimplified",
                                                            config);
    Core->Context->PrepareHttpClient(Core->HttpClient());
    Await(Core->EnsureInitialized());
    Sdk = AccountSdk::Bootstrap({Core, config});
    Listen();
    LogIn();

    GamePage.emplace(services::WebviewSetting{.IsFullScreen = true});
    GamePage->Load("https://accounts.example/");
  }

  ~SignedInGuest() {
    GamePage.reset();
    Core->WebViewClient->Close();
  }

  void LogIn() const {
    Require(Await(Sdk->Login(kit::UniversalSdkType::Guest, false).ToTask()).IsOk(), "a guest logs in");
  }

  // A login or a logout tells the player so for a few seconds, which should not pile up from one input to the next.
  void WaitForTheToasts() {
    for (int seconds = 0; !Scene::FindComponents<accounts::UITempMsg>().empty(); ++seconds) {
      Require(seconds < kLongestToastSeconds, "every toast goes");
      Time.Advance(std::chrono::seconds(1));
      StepFrame();
    }
  }

  static constexpr int kLongestToastSeconds = 10;
  ManualClock Time;
  host::StudioServer Server;
  host::AccountService& Accounts = Server.Add<host::AccountService>();
  host::ContentService& Content = Server.Add<host::ContentService>();
  std::shared_ptr<services::QuillmoorServiceCore> Core;
  std::shared_ptr<AccountSdk> Sdk;
  std::optional<WebViewClient> GamePage;

  // What the game was told, since they were last reset.
  std::optional<ui::WebMessage> Received;
  int BindReports = 0;
  int LogOffReports = 0;

 private:
  void Listen() {
    const auto receive = [this](WebViewClient&, const ui::WebMessage& message) { Received = message; };
    const auto countBinding = [this](Text, Text) { ++BindReports; };
    _events.push_back(Core->WebViewClient->OnJSMessageReceived.Subscribe(receive));
    _events.push_back(SdkEvents::OnBindPhone().Subscribe(countBinding));
    _events.push_back(SdkEvents::OnBindEmail().Subscribe(countBinding));
    _events.push_back(SdkEvents::LogoffAction().Subscribe([this](bool, const auto&) { ++LogOffReports; }));
  }

  std::vector<Subscription> _events;
};

void SendToGamePage(SignedInGuest& phone, const std::string& input) {
  std::optional<ui::WebMessage> received;
  const auto listening = phone.GamePage->OnJSMessageReceived.Subscribe(
      [&](WebViewClient&, const ui::WebMessage& message) { received = message; });
  ViewOf(*phone.GamePage).Send(input);
  Require(received && received->RawMessage == input, "every message reaches the game");

  kit::CryptUtil::DecodeBase64(kit::CryptUtil::ConvertBase64URL2Base64(received->Args["data"]));
  WebViewClient::GetChromeBigVersionByUA(input);
}

// Opens the page as the game would, has it load and then send the message, and closes it unless the message did.
void SendToAccountsPage(SignedInGuest& phone, void (AccountSdk::*open)() const, const std::string& input) {
  const auto& client = *phone.Core->WebViewClient;
  (*phone.Sdk.*open)();
  Require(client.GetWebView() && ViewOf(client).Url().starts_with(kAccountsSite), "the page opens on the site");
  ViewOf(client).FinishLoading();
  phone.Received.reset();
  ViewOf(client).Send(input);
  Require(phone.Received && phone.Received->RawMessage == input, "every message reaches the page's view");
  if (client.GetWebView()) ViewOf(client).PressClose();
  Require(!client.GetWebView(), "the player may close the page");
  // The closed view goes at the end of the frame.
  StepFrame();
}

void SendToAccountsPages(SignedInGuest& phone, const std::string& input) {
  for (const auto bind : {&AccountSdk::BindPhone, &AccountSdk::BindEmail}) {
    phone.BindReports = 0;
    SendToAccountsPage(phone, bind, input);
    Require(phone.BindReports == 1, "a bind page reports once");
  }
  phone.LogOffReports = 0;
  SendToAccountsPage(phone, &AccountSdk::LogOff, input);
  Require(phone.LogOffReports <= 1 && phone.Sdk->HasSession() == (phone.LogOffReports == 0),
          "a finished deletion is reported once and ends the session");
  if (!phone.Sdk->HasSession()) phone.LogIn();
}

}  // namespace

void Run(const std::string& input) {
  auto& phone = Shared<SignedInGuest>();
  SendToGamePage(phone, input);
  SendToAccountsPages(phone, input);
  phone.WaitForTheToasts();
}

}  // namespace quillmoor::fuzz
