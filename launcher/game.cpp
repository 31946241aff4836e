#include "launcher/game.h"

#include "launcher/date_picker.h"
#include "quillmoor/accounts/sdk/events/sdk_events.h"
#include "quillmoor/accounts/sdk/state/cache.h"
#include "quillmoor/accounts/sdk/ui/widgets/view.h"
#include "quillmoor/im/message_controller.h"
#include "quillmoor/im/ui/conversation_view_controller.h"
#include "quillmoor/kit/config/sdk_config_manager.h"
#include "quillmoor/kit/device/native_helpers.h"
#include "quillmoor/platform/engine/frames.h"
#include "quillmoor/platform/ui/input.h"
#include "quillmoor/realname/common/status.h"
#include "quillmoor/realname/time/server_time_poller.h"
#include "quillmoor/transport/messaging/messaging_client.h"

// The start-up order, and a player's way into and out of the game.

namespace quillmoor::launcher {
namespace {

using namespace std::chrono_literals;
using accounts::SdkEvents;
using realname::ServerTimePoller;

// As in the distribution configuration. This game reports what players spend.
constexpr int kGameId = 2;

std::string WayOf(kit::UniversalSdkType type) {
  using enum kit::UniversalSdkType;
  switch (type) {
    case Phone:
      return "by phone";
    case Email:
      return "by e-mail";
    case Guest:
      return "as a guest";
    default:
      return "through " + EnumName(type);
  }
}

using enum accounts::LoginErrorCode;

// What each outcome of a login means to the player.
constexpr std::pair<accounts::LoginErrorCode, const char*> kLoginOutcomes[] = {
    {UserNotExists, "there is no such account"},
    {PNVSLoginThrottled, "too many one-tap logins; try again later"},
    {InvalidArgument, "the details were not accepted"},
    {Unauthenticated, "the account or the password is wrong"},
    {FunctionNotFound, "this way of logging in is not offered"},
    {UnExpectError, "the studio had a problem"},
    {PlayerHasBeenBanned, "the account is banned"},
    {NetworkUnavailable, "there is no network"},
    {Timeout, "the studio did not answer in time"},
    {ServiceUnavailable, "the studio's service is down"},
    {NativeClientError, "the channel's login failed"},
    {LoginAttemptThrottled, "too many attempts; try again later"},
    {PlayerBetaAccessNotAvailable, "the account is not in the test"},
    {PlayerBetaAccessExpired, "the account's test access has ended"},
    {PlayerBetaAccessNotStarted, "the test has not begun yet"},
    {CloseServices, "the servers are closed for now"},
    {DistroLoginNotAllowed, "this version of the game takes no logins"},
    {DistroNewPlayerNotAllowed, "this version of the game takes no new players"},
    {AccountDeactivating, "the account is being deleted"},
    {NativeClientCancel, "the channel's login was cancelled"},
    {PlatformNotSupport, "this device does not offer that login"},
    {NativeClientSwitchLoginType, "another way of logging in was chosen"},
    {Cancelled, "the login window was closed"},
    {InternalError, "the game had a problem"},
};

// What the code means, and what the player was told, if that says more.
std::string WordsFor(const std::string& description, accounts::LoginErrorCode code) {
  const auto known = std::ranges::find(kLoginOutcomes, code, &std::pair<accounts::LoginErrorCode, const char*>::first);
  if (known == std::end(kLoginOutcomes)) {
    return description.empty() ? accounts::LoginErrorCodeExtension::Localize(code) : description;
  }
  return description.empty() || description == known->second ? known->second
                                                             : fmt::format("{} ({})", known->second, description);
}

std::string OutcomeOf(const accounts::AccountGenericResult& login) {
  if (login.IsOk()) {
    return "Logged in " + WayOf(login.Data.SdkType) + (login.Data.IsRenew ? ", with the kept session" : "");
  }
  const auto& failure = login.Error;
  // The window's own checks of what was typed fail with these texts, and with the code of a missing account.
  constexpr std::pair<std::string_view, const char*> kTyped[] = {
      {"InvalidAccount", "that is not a phone number or an e-mail address"},
      {"InvalidPassword", "the password does not suit the rules"},
      {"InvalidAccount&Password", "neither the account nor the password suits the rules"}};
  for (const auto& [message, words] : kTyped) {
    if (failure.Error.ErrMsg == message) return std::string("Not logged in: ") + words;
  }
  return "Not logged in: " +
         WordsFor(failure.Description, static_cast<accounts::LoginErrorCode>(failure.Error.ErrCode));
}

// The code, and what the player was told, for a failure that told them something.
std::string TextOf(const realname::StatusError& error) {
  return fmt::format("code {}: {}", error.StatusCode,
                     error.LocalizationMessage.empty() ? error.RawMessage : error.LocalizationMessage);
}

// The windows whose "退出游戏" closes the app, and what the terminal calls them.
constexpr std::pair<std::string_view, const char*> kQuittingWindows[] = {{"AntiAddictionView", "the play-time notice"},
                                                                         {"VerifyRealNameView", "the real-name form"}};

struct RemoteConfig {
  std::string Season;
};

constexpr auto JsonFields(Tag<RemoteConfig>) {
  return Fields(Field("season", &RemoteConfig::Season));
}

}  // namespace

Game::Game(const Installation& installation, Studio& studio) : _studio(studio), _phone(installation, studio) {
  OpenDatePickers(_phone, _lobby);
  Start().Forget();
}

Game::~Game() {
  _listening.clear();
  _chat.reset();
  if (_broker) _broker->Dispose();
}

// The activity's consent screen comes before the game's own start. The journal tells of the start before it tells of
// the kept session's renewal, however soon that ends. The session is renewed the way it was opened.
Task<> Game::Start() {
  co_await _phone.Consent.Ask();
  co_await _lobby.Report(StartUp());
  if (!_accounts || !_accounts->HasSession()) co_return;
  const auto kept = accounts::Cache::GetSdkStateCache(*_core->Cache);
  if (kept && kept->HasSession()) _lobby.Report(LogIn(kept->Session->LoginBy)).Forget();
}

std::string Game::ClosingLine() const {
  using enum host::ConsentScreen::Ending;
  if (_phone.Consent.End() == Refused) return "Consent was refused, so the game closed; the next start asks again.";
  if (_phone.Consent.End() == Withdrawn) return "Consent was withdrawn, so the game closed; the next start asks again.";
  // The press that quit is the last one, and it leaves its button selected.
  const SceneObject* pressed = ui::Input::Selected();
  if (!App::QuitRequested() || !pressed || pressed->Name() != "quitButton") return "";
  for (const auto& [window, name] : kQuittingWindows) {
    if (pressed->Path().find(window) != std::string::npos) return fmt::format("退出游戏 on {} closed the game.", name);
  }
  return "";
}

// The window on top takes the key, whatever made it; the account views that are off the screen come last.
void Game::GoBack() {
  if (!ui::Input::Back()) accounts::ViewManager::RunNavigationEvent(accounts::NavigationEvent::Back);
}

Task<std::string> Game::StartUp() {
  co_await OnMainThread(StartServiceCore());

  const auto consent = co_await _agreements->Setup();
  LogInfo("授权状态：{}{}", consent.isOK ? "True" : "False", consent.extra);
  if (!consent.isOK) {
    LogInfo("Application Quit: Refuse Privacy");
    App::Quit();
    co_return "Consent was refused";
  }
  kit::VibrateHelper::Init();
  const auto remote = co_await OnMainThread(_core->FetchServerDynamicConfig<RemoteConfig>().ToTask());

  StartAccounts();
  StartMail();
  im::RegisterChatComponents();
  OfferFeatures();
  co_return "Started; the season is " + remote.UnwrapOr({"unknown"}).Season;
}

Task<> Game::StartServiceCore() {
  _core = std::make_shared<services::QuillmoorServiceCore>(Studio::kEndpoint, "ChineseSimplified",
                                                           kit::SdkConfigManager::gameConfig());
  _core->Context->PrepareHttpClient(_core->HttpClient())->SetTimeout(180s);
  co_await _core->EnsureInitialized();
  transport::RPCClient::InstallGlobalStrictQuillmoorCertificateValidation();
  _agreements = std::make_unique<services::AgreementClient>("", *_core);
}

void Game::StartAccounts() {
  _accounts = accounts::AccountSdk::Bootstrap({_core, _core->GameConfig});
  // The corner buttons belong to the login window, which stays shown once opened, whoever is logged in. Showing it now
  // gives every player them from the start, a guest too, and not only one who has opened the login window.
  _accounts->ShowUiView();
  _realName = realname::RealNameClient::Create(_core->HttpClient(), Studio::kEndpoint);
  _antiAddiction = realname::AntiAddictionClient::Create(_realName);
  _broker = transport::MessagingClient::Create(kGameId, "127.0.0.1");

  // The login's own stream tells only of the window's first attempt; this event tells of every one, as it happens.
  _listening.push_back(SdkEvents::LoginResultAction().Subscribe([this](const accounts::AccountGenericResult& login) {
    ++_loginsTold;
    _lobby.Write(OutcomeOf(login));
    _loggedIn = _loggedIn || login.IsOk();
    if (login.IsOk()) _lobby.Report(Enter()).Forget();
  }));
  _listening.push_back(SdkEvents::LogoutAction().Subscribe([this](bool) { Leave(); }));
  // The privacy links of the login and registration windows show the agreements as the lobby's Privacy page does.
  _listening.push_back(SdkEvents::OnShowPrivacyPolicy().Subscribe([this] { ShowPrivacy().Forget(); }));
}

Task<std::string> Game::LogIn(kit::UniversalSdkType type) {
  if (accounts::AccountStateManager::Instance().HasLoggedIn()) co_return "Log out first";
  const int told = _loginsTold;
  const auto login = co_await _accounts->Login(type).ToTask();
  // Most outcomes have been told by the event already; a renewal without a session, for one, raises none.
  if (login.IsOk() || _loginsTold != told) co_return "";
  co_return "Not logged in: " + WordsFor(login.Error.Description, login.Error.Error);
}

Task<std::string> Game::Enter() {
  const int visit = ++_visit;
  const auto userId = _accounts->GetUserInfo().Id;
  const auto now = co_await OnMainThread(SyncServerTime());
  if (visit != _visit) co_return "";

  const auto identity = co_await OnMainThread(_realName->CheckStatus(now).ToTask());
  if (!identity.IsOk()) {
    if (identity.Error.StatusCode == realname::status::kChangedAccount) SwitchAccount().Forget();
    co_return "Not verified, " + TextOf(identity.Error);
  }
  if (visit != _visit) co_return "";

  const auto playTime = co_await OnMainThread(_antiAddiction->CheckStatus(now).ToTask());
  if (!playTime.IsOk()) co_return "May not play, " + playTime.Error.ToString();
  if (visit != _visit) co_return "";

  _studio.Welcome(userId);
  co_await OnMainThread(ConnectChat(userId));
  co_return visit == _visit ? fmt::format("Player {} is in the game", userId) : "";
}

// The form's own button logs the player out once it has told of the choice, in the same click. The other account is
// chosen in the login window, as "Log in" opens it.
Task<> Game::SwitchAccount() {
  co_await NextFrame();
  if (!accounts::AccountStateManager::Instance().HasLoggedIn())
    _lobby.Report(LogIn(kit::UniversalSdkType::Phone)).Forget();
}

Task<Instant> Game::SyncServerTime() {
  const auto now = co_await OnMainThread(_core->GetUtcDateTimeFromRemoteServer().ToTask());
  ServerTimePoller::SetAutoSyncServerTimeFunc([fetch = _core->GetUtcDateTimeFromRemoteServer()] { return fetch; });
  ServerTimePoller::Instance().Initialize(false, now);
  ServerTimePoller::Instance().SetServerTime(now);
  co_return now;
}

Task<> Game::ConnectChat(std::int64_t userId) {
  const auto chat = _chat = im::IMClientController::ConnectAsUser(
      {.HttpClient = _core->HttpClient(), .BaseUrl = Studio::kEndpoint, .MessagingClient = _broker, .UserId = userId});
  co_await _broker->ConnectAsUser(userId, _core->Context->Token());
  co_await chat->Initialize();
  if (chat->State() == im::IMClientState::InitializationFailed) throw Error(ErrorKind::General, "The chat is down");
}

// The logout's event, which writes the line, comes only for a player who was logged in.
Task<std::string> Game::LogOut() {
  if (!accounts::AccountStateManager::Instance().HasLoggedIn()) co_return "Nobody is logged in";
  _accounts->Logout();
  co_return "";
}

void Game::Leave() {
  ++_visit;
  if (const auto chat = std::exchange(_chat, nullptr)) chat->Disconnect().Forget();
  _broker->Disconnect().Forget();
  // A login that fails clears the session too, but nobody was logged in.
  if (std::exchange(_loggedIn, false)) _lobby.Write("Logged out");
}

}  // namespace quillmoor::launcher
