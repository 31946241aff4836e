#include <thread>

#include "quillmoor/kit/agents/agent_hub.h"
#include "quillmoor/services/consent/agreement_client.h"
#include "quillmoor/services/consent/privacy_view_manager.h"
#include "testing/accounts/sdk_fixture.h"

// The entry points that a game calls in its start-up, called in the wrong place: each says what was wrong, and what
// to do instead.

namespace quillmoor::accounts {
namespace {

using Type = kit::UniversalSdkType;
using services::PrivacyViewManager;
using ::testing::HasSubstr;

// What the action threw, or "" when it threw nothing.
std::string FailureOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const std::exception& error) {
    return error.what();
  }
  return "";
}

std::string FailureOnAnotherThread(const std::function<void()>& action) {
  std::string failure;
  std::thread([&] { failure = FailureOf(action); }).join();
  return failure;
}

using ThreadRulesTest = test::SdkFixture;

constexpr std::string_view kOnAnotherThread =
    " is main thread only, and was called on another thread: call it on the thread that made the Engine, to which "
    "PostToMainThread, or co_await MainThread() in a coroutine, leads";

TEST_F(ThreadRulesTest, AnEntryPointCalledOnAnotherThreadThrowsAndNamesItself) {
  StartSdk();
  const services::AgreementClient agreements("", *Core);
  const std::pair<const char*, std::function<void()>> entries[] = {
      {"Making the QuillmoorServiceCore",
       [this] { services::QuillmoorServiceCore(Endpoint, "English", Core->GameConfig); }},
      {"QuillmoorServiceCore::EnsureInitialized", [this] { Core->EnsureInitialized().Forget(); }},
      {"AccountSdk::Bootstrap", [this] { AccountSdk::Bootstrap({Core, Core->GameConfig}); }},
      {"AccountSdk::Login", [this] { static_cast<void>(Sdk->Login(Type::Guest)); }},
      {"AccountSdk::Login", [this] { static_cast<void>(Sdk->Login()); }},
      {"AccountSdk::Renew", [this] { static_cast<void>(Sdk->Renew()); }},
      {"AccountSdk::Logout", [this] { Sdk->Logout(); }},
      {"AccountSdk::GetUserProfile",
       [this] { static_cast<void>(Sdk->GetUserProfile(AccountSdk::GetUserProfileMode::Local)); }},
      {"AccountSdk::BindPhone", [this] { Sdk->BindPhone(); }},
      // Setup turns what its start throws into a refusal that carries the message.
      {"Starting consent", [&] { throw Error(ErrorKind::General, agreements.Setup().Get().extra); }},
  };
  for (const auto& [operation, call] : entries) {
    EXPECT_THAT(FailureOnAnotherThread(call), HasSubstr(operation + std::string(kOnAnotherThread)));
  }
  // None of them reached the studio.
  EXPECT_EQ(Server.Count("/UserAuth/*"), 0);
  EXPECT_FALSE(PrivacyViewManager::Instance().HasReady());
}

TEST(ThreadRulesWithoutEngineTest, TheCoreAndTheHubSayToMakeTheEngineFirst) {
  const auto config = std::make_shared<kit::GameConfig>();
  const std::pair<const char*, std::function<void()>> entries[] = {
      {"Making the QuillmoorServiceCore",
       [&] { services::QuillmoorServiceCore("http://api.studio.test", "English", config); }},
      {"Creating the agent hub", [] { kit::AgentHub::Instance(); }},
      {"AccountSdk::Bootstrap", [] { AccountSdk::Bootstrap({}); }},
  };
  for (const auto& [operation, call] : entries) {
    EXPECT_EQ(FailureOf(call), std::string(operation) +
                                   " needs a running Engine, and there is none: make the Engine first, on the thread "
                                   "that is to be the main thread, and start the library after it on that thread");
  }
}

TEST_F(ThreadRulesTest, AnAccountSdkMadeDirectlySaysToBootstrapInstead) {
  StartSdk();
  const auto direct = std::make_shared<AccountSdk>(*Core);
  EXPECT_THAT(FailureOf([&] { static_cast<void>(direct->Login(Type::Guest)); }),
              HasSubstr("AccountSdk::Login was called on an AccountSdk that was made directly, which has neither the "
                        "windows nor the session of the accounts layer: make it with AccountSdk::Bootstrap instead"));
  EXPECT_THAT(FailureOf([&] { direct->Logout(); }), HasSubstr("AccountSdk::Logout was called on an AccountSdk that"));
  EXPECT_EQ(Server.Count("/UserAuth/*"), 0);
}

}  // namespace
}  // namespace quillmoor::accounts
