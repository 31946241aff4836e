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
#include "quillmoor/services/results/failure.h"

namespace quillmoor::test {
class AccountFixture;
}  // namespace quillmoor::test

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
//
// Everyone reaches the one manager through Instance(). Its state is read through State() and written only by the
// operations below, so that each change keeps what the state promises: a login is recorded whole or not at all, and a
// reply that outlives its user or session changes nothing.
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

  const SdkState& State() const { return _state; }
  bool HasLoggedIn() const { return _state.Status == LoginStatus::LoggedIn; }

  // Records and caches a login, and raises nothing. A reply without a session or a profile, or with a token that cannot
  // be sent, throws and changes nothing: neither the state, nor the token on the requests, nor the cached record, nor
  // the list of those who registered on this device.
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

  // Takes in a fresh profile of the player who is logged in. Throws like User::From, and then changes nothing.
  void RefreshUser(const LoginReply& reply);
  // Sets one field of the user who is logged in, while that is still the user of `userId`: the reply that brought the
  // value may have outlived them.
  template <class T, class V>
  void UpdateUser(std::int64_t userId, T User::* field, V&& value) {
    if (_state.User.Id == userId) _state.User.*field = std::forward<V>(value);
  }
  // Marks the user who is logged in as banned, by the details of the service's refusal: "timeLeft" in seconds, and
  // "uid", the banned account. A detail that is not a number is taken as absent and the ban stands: the time left is
  // then unknown (-1), and the id stays.
  void HandleBanInfo(const std::optional<services::ErrorDetails>& details);
  // The registration flows' marks: Registing while a registration is out, RegisteSuccess or UnLogin after it. Any other
  // status throws an InvalidArgument error.
  void SetRegistrationStatus(LoginStatus status);
  // The account as typed for the last password login that worked.
  void SetLastLoginAccount(std::string account);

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
  SdkEvents Events;

 private:
  // Sets up states that no flow reaches in a few steps.
  friend class test::AccountFixture;

  void ReportFailedRenewal(const std::exception_ptr& error);
  // Takes the user off the list of those who registered on this device, who count as new once.
  void ClaimRegistration(const LoginReply& reply, User& user);

  SdkState _state;
};

}  // namespace quillmoor::accounts
