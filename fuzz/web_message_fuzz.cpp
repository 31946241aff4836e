// A message from a web page, with its encrypted and its Base64 data. Nothing here may throw.

#include "fuzz/harness.h"
#include "host/android/scripted_browser.h"
#include "quillmoor/kit/storage/crypt_util.h"
#include "quillmoor/services/web_view/web_view_client.h"

namespace quillmoor::fuzz {
namespace {

using services::WebViewClient;

struct OpenPage {
  OpenPage() {
    host::ScriptedBrowser::Install();
    Client.emplace(services::WebviewSetting{.IsFullScreen = true});
    Client->OnJSMessageReceived.Add([this](WebViewClient&, const ui::WebMessage& message) { Received = message; });
    Client->Load("https://accounts.example/");
  }

  std::optional<WebViewClient> Client;
  std::optional<ui::WebMessage> Received;
};

}  // namespace

void Run(const std::string& input) {
  auto& page = Shared<OpenPage>();
  page.Received.reset();
  static_cast<host::ScriptedWebView*>(page.Client->GetWebView())->Send(input);
  Require(page.Received && page.Received->RawMessage == input, "every message reaches the game");

  kit::CryptUtil::DecodeBase64(kit::CryptUtil::ConvertBase64URL2Base64(page.Received->Args["data"]));
  WebViewClient::GetChromeBigVersionByUA(input);
}

}  // namespace quillmoor::fuzz
