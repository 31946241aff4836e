#pragma once

#include <initializer_list>
#include <memory>
#include <string_view>
#include <vector>

#include "quillmoor/accounts/api/account_clients.h"
#include "quillmoor/accounts/sdk/events/sdk_events.h"
#include "quillmoor/accounts/sdk/state/sdk_state.h"
#include "quillmoor/kit/config/game_config.h"
#include "quillmoor/platform/async/stream.h"

namespace quillmoor::services {
class QuillmoorServiceCore;
class SdkCache;
}  // namespace quillmoor::services

namespace quillmoor::accounts {

// The account service's two clients, on the core's shared HTTP client and so with its bearer token.
struct APIsClient {
  explicit APIsClient(const std::shared_ptr<services::QuillmoorServiceCore>& core);

  UserAuthClient UserAuth;
  UserProfileClient UserProfile;
};

// Holds the session, and answers what the distro lets a player log in and register with. Main thread only.
class AccountStateManager : public std::enable_shared_from_this<AccountStateManager> {
 public:
  // Throws an InvalidOperation error until one is set.
  static AccountStateManager& Instance();
  static bool HasInstance();
  static void SetInstance(std::shared_ptr<AccountStateManager> manager);

  // Puts a cached session's token on the requests; the player is not logged in until it is renewed.
  AccountStateManager(std::shared_ptr<services::QuillmoorServiceCore> core, std::shared_ptr<kit::GameConfig> config);

  // The core's per-game cache.
  services::SdkCache& GameCache() const;

  bool HasLoggedIn() const { return State.Status == LoginStatus::LoggedIn; }

  // Records and caches a login, and raises nothing. A reply without a session or a profile throws an InvalidData error
  // and changes nothing.
  void Login(kit::UniversalSdkType loginBy, const LoginReply& reply);
  void Login(const LoginReply& reply, const GrantInfo& grantInfo);

  void Logout();
  // Without the event.
  void ExternalLogout();

  // Starts at the call.
  // One attempt to revive the cached session; phone and e-mail sessions serve for each other. The request leaves at the
  // call, and the subscriber, of which there should be one, gets whether it worked and never an error.
  Stream<bool> Renew();
  Stream<bool> Renew(kit::UniversalSdkType loginType);

  // Throws a Cancelled error when the session of `token` has ended or been replaced: a reply to it is about somebody
  // else.
  void RequireSession(const std::optional<std::string>& token) const;

  // Starts at the call.
  // Asks for the player's profile by the present session. The reply comes on the main thread, or a Timeout error 10
  // seconds after the subscription; a reply that outlives its session is a Cancelled error.
  Stream<LoginReply> RequestProfile(std::vector<kit::UniversalSdkType> grantTypes) const;

  // A renewal's first and last step. The last logs the player in and raises the events; it throws and changes nothing
  // when the session is no longer that of `token`, or the reply has no profile.
  bool HasSessionFor(kit::UniversalSdkType loginType) const;
  void AcceptRenewal(kit::UniversalSdkType loginType, const std::optional<std::string>& token, const LoginReply& reply);

  bool AcceptLoginType(kit::UniversalSdkType accountType) const;
  bool AcceptOneKeyLoginType(kit::UniversalSdkType accountType) const;
  bool AcceptRegisterType(kit::UniversalSdkType accountType) const;
  // The distro's grant types, followed by those of `additions` that it lacks.
  std::vector<kit::UniversalSdkType> GrantTypesWith(std::initializer_list<kit::UniversalSdkType> additions = {}) const;
  // Whether the distro has no password login.
  bool OnlyLoginByOAuth() const;

  // Email, Phone or Unknown.
  static kit::UniversalSdkType MatchAccountTypeByAccount(std::string_view account);

  const std::shared_ptr<services::QuillmoorServiceCore> Core;
  const std::shared_ptr<kit::GameConfig> Config;
  APIsClient Client;
  SdkState State;
  SdkEvents Events;

 private:
  void ReportFailedRenewal(const std::exception_ptr& error);
};

}  // namespace quillmoor::accounts
