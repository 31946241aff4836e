#pragma once

#include "launcher/lobby.h"
#include "launcher/phone.h"
#include "launcher/town_scene.h"
#include "quillmoor/accounts/sdk/account_sdk.h"
#include "quillmoor/im/im_client_controller.h"
#include "quillmoor/mail/mail.h"
#include "quillmoor/realname/anti_addiction_client.h"
#include "quillmoor/realname/real_name_client.h"
#include "quillmoor/services/consent/agreement_client.h"
#include "quillmoor/services/core/service_core.h"

namespace quillmoor::launcher {

// The game layer for one run of the app: starts the library in order, and drives each feature from the lobby. Main
// thread only. Its coroutines may use `this`: they go on only inside a frame, and no frame follows its destructor.
class Game {
 public:
  Game(const Installation& installation, Studio& studio);
  ~Game();

  launcher::Phone& Phone() { return _phone; }
  launcher::Lobby& Lobby() { return _lobby; }

  // The phone's Back key: the window that the player sees on top takes it.
  void GoBack();

  // What the terminal says of a run that the game ended itself, by a refusal or withdrawal of consent or by
  // "退出游戏" on a window of the library. Empty for any other.
  std::string ClosingLine() const;

  // Null until a player is in the game.
  const std::shared_ptr<im::IMClientController>& Chat() const { return _chat; }

 private:
  Task<> Start();

  // Each gives a line for the journal.
  Task<std::string> StartUp();
  Task<std::string> LogIn(kit::UniversalSdkType type);
  Task<std::string> Enter();
  Task<std::string> ReadNews();
  Task<std::string> Redeem();
  Task<std::string> ClaimMail();
  Task<std::string> Buy();
  Task<std::string> OpenChat();
  Task<std::string> OpenTown();
  Task<std::string> ShowPrivacy();
  Task<std::string> LogOut();

  Task<> StartServiceCore();
  void StartAccounts();
  void StartMail();
  void OfferFeatures();
  Task<Instant> SyncServerTime();
  Task<> ConnectChat(std::int64_t userId);
  Task<> SwitchAccount();
  void Leave();
  void RequirePlayer() const;

  Studio& _studio;
  launcher::Phone _phone;
  launcher::Lobby& _lobby = Lobby::Open();

  std::shared_ptr<services::QuillmoorServiceCore> _core;
  std::unique_ptr<services::AgreementClient> _agreements;
  std::shared_ptr<accounts::AccountSdk> _accounts;
  std::shared_ptr<realname::RealNameClient> _realName;
  std::shared_ptr<realname::AntiAddictionClient> _antiAddiction;
  std::unique_ptr<mail::Mail> _mail;
  std::shared_ptr<transport::MessagingClient> _broker;
  std::shared_ptr<im::IMClientController> _chat;
  std::shared_ptr<TownScene> _town;
  std::vector<Subscription> _listening;

  // Counts the login outcomes that the journal has told of.
  int _loginsTold = 0;
  bool _loggedIn = false;
  // Counts logins and logouts, so that checks which one of them has overtaken let nobody in.
  int _visit = 0;
};

}  // namespace quillmoor::launcher
