// Logs in as a guest and prints the player's id. A second run on the same folder renews that session, and says so.

#include <chrono>
#include <thread>

#include <fmt/core.h>

#include "quillmoor/accounts/sdk/account_sdk.h"
#include "quillmoor/accounts/sdk/events/sdk_events.h"
#include "quillmoor/kit/agents/agent_hub.h"
#include "quillmoor/kit/config/sdk_config_manager.h"
#include "quillmoor/kit/settings.h"
#include "quillmoor/platform/base/files.h"
#include "quillmoor/platform/engine/engine.h"
#include "quillmoor/platform/net/network.h"
#include "quillmoor/platform/net/url.h"
#include "quillmoor/services/core/service_core.h"

using namespace quillmoor;
using namespace std::chrono_literals;

namespace {

// A shipped game also installs its keys, and packages the configuration as an encrypted file.
void Configure(const net::Url& endpoint) {
  kit::Settings settings;
  settings.AccountsSite = "https://" + endpoint.Host();
  kit::Settings::Install(std::move(settings));

  const auto config = std::make_shared<kit::GameConfig>();
  config->Id = "1";
  config->Distro.Id = "example";
  config->Distro.GrantTypes = {std::make_shared<kit::NativeAuthGrantType>(kit::LoginType::Guest)};
  // This has to come before LogIn, which reads the configuration back through gameConfig() when it
  // builds the core.
  kit::SdkConfigManager::SetGameConfig(config);

  // The service core takes only the endpoint's scheme and host.
  net::RedirectConnections({endpoint.Host()}, {endpoint.Host(), endpoint.Port()});
}

struct Player {
  std::int64_t Id = 0;
  bool Renewed = false;
};

// The endpoint is taken by value because a coroutine's frame keeps its own copy, which stays valid
// across each co_await.
Task<Player> LogIn(std::string endpoint) {
  const auto core =
      std::make_shared<services::QuillmoorServiceCore>(endpoint, "English", kit::SdkConfigManager::gameConfig());
  core->Context->PrepareHttpClient(core->HttpClient());
  co_await core->EnsureInitialized();

  const auto sdk = accounts::AccountSdk::Bootstrap({core, core->GameConfig});
  bool renewed = false;
  // Subscribed before Login starts, so that a renewal reported during it is heard; with no report,
  // the flag stays false. The handler writes to a local by reference, so `renewed` is declared
  // first and outlives the subscription.
  const auto listening = accounts::SdkEvents::RenewResultAction().Subscribe(
      [&renewed](const accounts::AccountGenericResult& renewal) { renewed = renewal.IsOk(); });
  const auto login = co_await sdk->Login(kit::UniversalSdkType::Guest).ToTask();
  // The Error is kept in the task until Get() in Run throws it again, and main then prints it and
  // returns 1.
  if (!login.IsOk()) throw Error(ErrorKind::General, "Not logged in: " + EnumName(login.Error.Error));
  co_return Player{sdk->GetUserInfo().Id, renewed};
}

Player Run(const std::string& endpoint, const std::string& dataFolder) {
  CreateFolders(dataFolder);
  Engine engine({.App = {.Identifier = "com.example.login",
                         .Version = "1.0.0",
                         .PersistentDataPath = dataFolder,
                         .ContentPath = CONTENT_DIR}});
  Configure(net::Url::Parse(endpoint));
  engine.Start({.BeforeFirstScene = {kit::AgentHub::CreateHubOnStart}});

  // The login advances as the engine is stepped on this thread, so waiting without Step() would
  // stall it. The 16 ms pause holds the loop to about 60 frames a second.
  const auto login = LogIn(endpoint);
  while (!login.IsDone()) {
    engine.Step();
    std::this_thread::sleep_for(16ms);
  }
  return login.Get();
}

}  // namespace

int main(int argc, char** argv) {
  // The program's own name counts, so two arguments make three.
  if (argc != 3) {
    fmt::print(stderr, "usage: login ENDPOINT DATA_FOLDER\n");
    return 2;
  }
  try {
    const auto player = Run(argv[1], argv[2]);
    fmt::print("{} player {}\n", player.Renewed ? "Renewed the session of" : "Logged in as", player.Id);
  } catch (const std::exception& error) {
    fmt::print(stderr, "{}\n", error.what());
    return 1;
  }
}
