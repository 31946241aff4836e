/*
 * Brings up the full accounts SDK and records what it shows and reports. StartSdk starts the core,
 * empties the records, subscribes the recorders and only then bootstraps. RestartSdk repeats this
 * after a restart, and LogIn and the window queries work on the Sdk that it leaves behind.
 */
#include "testing/accounts/sdk_fixture.h"

#include "quillmoor/accounts/sdk/ui/account_sdk_ui_facade.h"

namespace quillmoor::test {

using namespace accounts;

void SdkFixture::AddChannel(kit::UniversalSdkType type, kit::AndroidAgentType javaAgent) {
  Config.Distro.GrantTypes->emplace_back(std::make_shared<kit::NativeAuthGrantType>())->Type = EnumName(type);
  AddAccountAgent(Config, type, javaAgent);
}

AccountSdk& SdkFixture::StartSdk() {
  StartCore();
  Forget();
  // Drops the subscriptions of an earlier start, so that nothing is recorded twice.
  _recorders.clear();
  _recorders.push_back(CommonUiUtil::ShowMsgAction().Subscribe(
      [this](const UiParent&, const std::string& text, float) { Toasts.push_back(text); }));
  _recorders.push_back(
      SdkEvents::LoginResultAction().Subscribe([this](const auto& event) { LoginEvents.push_back(event); }));
  _recorders.push_back(
      SdkEvents::RenewResultAction().Subscribe([this](const auto& event) { RenewEvents.push_back(event); }));
  // Comes after the subscriptions, so that events raised during the bootstrap are recorded too.
  Sdk = AccountSdk::Bootstrap({Core, Core->GameConfig});
  return *Sdk;
}

AccountSdk& SdkFixture::RestartSdk() {
  Restart();
  return StartSdk();
}

SdkState SdkFixture::LogIn(kit::UniversalSdkType type) {
  // Counted before the login, since the revocation may reach the server before the login returns.
  const int revocations = Server.Count("/UserProfile/Logout");
  const auto state = Await(Sdk->Login(type, false).ToTask()).Unwrap();
  // A channel login revokes the earlier session in the background.
  if (type != kit::UniversalSdkType::Guest) RunUntil([&] { return Server.Count("/UserProfile/Logout") > revocations; });
  return state;
}

void SdkFixture::Forget() {
  Toasts.clear();
  LoginEvents.clear();
  RenewEvents.clear();
  Server.ClearRequests();
  JavaSide->ForgetCalls();
}

SceneObject& SdkFixture::LoginWindow() {
  return AccountSdkUIFacade::GetAccountSdkUIFacade().Object();
}

bool SdkFixture::IsLoginViewShown() const {
  const auto* view = Sdk->Root->FindDescendant("AccountLoginView");
  // A view that was never built counts as not shown, and so does one below an inactive parent.
  return view && view->ActiveInTree();
}

bool SdkFixture::IsLoading() const {
  const auto* window = Sdk->Root->Find("ui_loading");
  return window && window->ActiveInTree();
}

}  // namespace quillmoor::test
