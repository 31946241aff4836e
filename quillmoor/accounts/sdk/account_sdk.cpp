/*
 * Starts the accounts layer and offers the game its windows, messages and user data. Bootstrap
 * sets the configuration of the run, injects the texts and resources, makes the AccountSdk and
 * then installs the AccountStateManager that the rest reaches through Instance(). The constructor
 * connects the built-in windows and the channel's user switch to their events. Most public methods
 * only pass a call on to the UI facade, the controller or the state manager, where the state
 * lives.
 */
#include "quillmoor/accounts/sdk/account_sdk.h"

#include "quillmoor/accounts/sdk/hooks/cloud_save_ui_util.h"
#include "quillmoor/accounts/sdk/localization/localization.h"
#include "quillmoor/accounts/sdk/localization/localized_label.h"
#include "quillmoor/accounts/sdk/localization/translations.h"
#include "quillmoor/accounts/sdk/state/cache.h"
#include "quillmoor/accounts/sdk/ui/account_sdk_ui_facade.h"
#include "quillmoor/accounts/sdk/ui/widgets/temp_message.h"
#include "quillmoor/accounts/sdk/ui/widgets/ui_util.h"
#include "quillmoor/accounts/sdk/user_auth/user_auth_extensions.h"
#include "quillmoor/accounts/sdk/util/resources_helper.h"
#include "quillmoor/accounts/sdk/window_flows/account_sdk_controller.h"
#include "quillmoor/kit/agents/agent_hub.h"
#include "quillmoor/kit/config/sdk_config_manager.h"
#include "quillmoor/platform/base/log.h"
#include "quillmoor/platform/engine/app.h"
#include "quillmoor/platform/ui/canvas.h"
#include "quillmoor/services/core/service_core.h"

namespace quillmoor::accounts {
namespace {

using Text = const std::string&;

// The handler stays for the rest of the run, and is there once however often this is called.
template <class E>
void Plug(E& event, typename E::Handler handler) {
  // One id exists for each event type, not for each handler, so a second Plug on the same event
  // replaces the first handler even if the two differ. Events of the same type can share the id
  // because Remove acts only on the event it is called on.
  static const HandlerId id = HandlerId::Unique();
  event.Remove(id);
  event.Add(id, std::move(handler));
}

// Runs for each AccountSdk that is made; Plug keeps the handlers from piling up.
void PlugBuiltInWindows() {
  Plug(CommonUiUtil::ShowLoadingAction(),
       [](const UiParent& parent, float seconds, Text) { UiUtil::ShowLoadingWindow(parent.Get(), seconds); });
  Plug(CommonUiUtil::HideLoadingAction(), [](const UiParent& parent) { UiUtil::HideLoadingWindow(parent.Get()); });
  // The two dialog events pass different arguments, so one generic lambda forwards whatever
  // follows the parent.
  const auto showDialog = [](const UiParent& parent, const auto&... dialog) {
    UiUtil::ShowDialogWindow(parent.Get(), dialog...);
  };
  Plug(CommonUiUtil::ShowDialogAction(), showDialog);
  Plug(CommonUiUtil::ShowNewDialogAction(), showDialog);
  Plug(CommonUiUtil::ShowMsgAction(),
       [](const UiParent& parent, Text text, float seconds) { UITempMsg::ShowTmpMsg(parent.Get(), text, seconds); });
}

// Logs out first, then tells the game, then quits. The first two steps are wrapped so that a
// failure in either does not keep the app running.
void QuitOnPrivacyRefusal(Text extra) {
  LogFailureOf(AccountSdkController::LogoutAll);
  LogFailureOf([&] { SdkEvents::DisAgreePrivacy(extra); });
  App::Quit();
}

// A failed switch leaves nobody logged in: the old session is closed here and at its channel. The
// event is raised after success and failure alike, so its handlers must check the result.
void FinishUserSwitch(const LoginResult& result) {
  if (!result.IsOk()) {
    auto& manager = AccountStateManager::Instance();
    // Read before ExternalLogout, which may change the session, and captured by value for the
    // channel's logout below.
    const auto channel = manager.State().Session.LoginBy;
    manager.ExternalLogout();
    LogFailureOf([channel] {
      // A channel may have no account agent, and then there is nothing to log out there.
      if (auto* agent = kit::AgentHub::Instance().GetAccountAgent(channel)) agent->callLogout("");
    });
    AccountSdkController::ShowMsg("切换账号失败");
  }
  SdkEvents::OnAccountChanged(result);
}

// Only one channel switches users, so the type does not depend on the agent. The channel calls it, so it reaches the
// account state through its one instance.
void SwitchUser(Text credential, kit::BaseAccountAgent& /*agent*/) {
  // Returns before the login has ended. Its outcome goes to FinishUserSwitch and not to the
  // channel that called.
  UserAuthExtensions::LoginByCredential(AccountStateManager::Instance(), kit::UniversalSdkType::Game4399, credential)
      .Subscribe(FinishUserSwitch)
      .Detach();
}

// The term table's name for a language of the engine or the game.
std::string TableNameOf(std::string_view language) {
  // "Chinese (Simplified)" becomes "Chinese" and "Arabic" becomes "ArabicEgypt", while a name not
  // listed here, such as "English", passes unchanged.
  if (language == "ChineseSimplified" || language == "Chinese (Simplified)") return "Chinese";
  if (language == "Arabic") return "ArabicEgypt";
  return std::string(language);
}

AccountSdkUIFacade& Window() {
  return AccountSdkUIFacade::GetAccountSdkUIFacade();
}

}  // namespace

std::shared_ptr<AccountSdk> AccountSdk::Bootstrap(const AccountSdkConfig& config) {
  App::RequireMainThread("AccountSdk::Bootstrap");
  // Checked before anything shared is touched, so a refused call leaves the configuration and the
  // injected services as they were.
  if (!config.Core || !config.Config) {
    throw Error(ErrorKind::MissingArgument, "The accounts layer needs the service core and the configuration.");
  }
  // What the game hands is the configuration of the whole run: the password rule, consent and the real-name rules
  // read theirs through SdkConfigManager, so that no layer keeps a view of its own.
  kit::SdkConfigManager::SetGameConfig(config.Config);
  Localization::Instance().Inject(std::make_shared<ConcreteLocalization>());
  ResourcesHelper::Instance().Inject(std::make_shared<ConcreteResources>());
  const auto sdk = std::make_shared<AccountSdk>(*config.Core);
  // StateManager is not set yet, so this picks the translations without writing the language back
  // to the context it was read from.
  sdk->SwitchLanguage(config.Core->Context->GameLang());
  Plug(CloudSaveUiUtil::AddLocalizeAction(), LocalizedLabel::Attach);

  const auto manager = std::make_shared<AccountStateManager>(config.Core, config.Config);
  // Must come before Initialized, so that handlers of that event can already reach the manager
  // through Instance().
  AccountStateManager::SetInstance(manager);
  SdkEvents::Initialized();
  // Set only after the handlers of Initialized have run. Until then Require refuses this object.
  sdk->isInit = true;
  sdk->StateManager = manager;

  // One-key login is prepared only where the manager accepts it for phones.
  if (manager->AcceptOneKeyLoginType(kit::UniversalSdkType::Phone)) sdk->OneKeyAuth->Initialize();
  Plug(config.Core->AgentAdaptor.AgentHub->Callback().onDisAgreePrivacy, QuitOnPrivacyRefusal);
  AccountSdkUIFacade::GetCloudSaveCanvas();
  return sdk;
}

// Enough for the windows but not for a session: only Bootstrap sets isInit and StateManager, so an
// object made directly fails in Require.
AccountSdk::AccountSdk(services::QuillmoorServiceCore& core)
    : Root(&AccountSdkUIFacade::GetCloudSaveCanvas()), OneKeyAuth(std::make_shared<accounts::OneKeyAuth>()) {
  AccountSdkController::SetShowLoadingTransformParent(Root);
  AccountSdkController::SetShowLoadingCloudSaveParent(Root);
  PlugBuiltInWindows();
  Plug(core.AgentAdaptor.AgentHub->Callback().onSwitchUser, SwitchUser);
}

void AccountSdk::Require(std::string_view operation) const {
  // The thread is checked first, so a call from another thread fails for that reason even on an
  // object that is not initialized.
  App::RequireMainThread(fmt::format("AccountSdk::{}", operation));
  if (isInit) return;
  throw Error(ErrorKind::InvalidOperation,
              fmt::format("AccountSdk::{} was called on an AccountSdk that was made directly, which has neither the "
                          "windows nor the session of the accounts layer: make it with AccountSdk::Bootstrap instead",
                          operation));
}

void AccountSdk::SwitchLanguage(std::string_view language) {
  const auto name = TableNameOf(language);
  // A language without a term table falls back to the device's language.
  Translations::SetCurrentLanguage(Translations::HasLanguage(name) ? name : NameOf(Device::Facts().Language));
  // Keeps the table's name, so "Chinese (Simplified)" is stored as "Chinese". After a fallback it
  // is still the requested language that is stored, not the device's.
  if (StateManager) StateManager->Core->Context->SetGameLang(name);
}

void AccountSdk::SwitchLanguage(SystemLanguage language) {
  SwitchLanguage(NameOf(language));
}

// Looks at the saved state and not at the live one that GetUserInfo reads. No saved state counts
// as no session.
bool AccountSdk::HasSession() const {
  const auto cached = Cache::GetSdkStateCache(AccountStateManager::Instance().GameCache());
  return cached && cached->HasSession();
}

User AccountSdk::GetUserInfo() const {
  return AccountStateManager::Instance().State().User;
}

void AccountSdk::ShowMsg(Text text) const {
  AccountSdkController::ShowMsg(text);
}

// Returns this object, like the window calls after it, so that they can be chained.
AccountSdk& AccountSdk::ShowUiView() {
  Window().ShowView();
  return *this;
}

AccountSdk& AccountSdk::HideUiView() {
  Window().HideView();
  return *this;
}

AccountSdk& AccountSdk::ShowAccountData() {
  Window().ClickDataBtn();
  return *this;
}

AccountSdk& AccountSdk::ShowCloudSaveInfo() {
  Window().ClickInfoBtn();
  return *this;
}

AccountSdk& AccountSdk::SetCanvasSortingOrder(int order) {
  // Without a Canvas component the order is dropped silently and the chain goes on.
  if (auto* canvas = AccountSdkUIFacade::GetCloudSaveCanvas().GetComponent<ui::Canvas>()) canvas->SortingOrder = order;
  return *this;
}

AccountSdk& AccountSdk::HideUIRightBottom() {
  Window().HideRightBottom();
  return *this;
}

AccountSdk& AccountSdk::ShowUIRightBottom() {
  Window().ShowRightBottom();
  return *this;
}

// Returns nothing, as does its counterpart below, so either can only end a chain.
void AccountSdk::ShowAccountInformationBtn() {
  Window().AccountInformationBtn->Object().SetActive(true);
}

void AccountSdk::HideAccountInformationBtn() {
  Window().AccountInformationBtn->Object().SetActive(false);
}

}  // namespace quillmoor::accounts
