/*
 * Holds the login state and keeps it in step with the token in the service context and with the
 * cache. The constructor restores a cached session, a renewal confirms it against the service,
 * Login replaces it and ExternalLogout clears all three places. The state can change while a
 * request runs, so the token from its start is compared again before the answer is applied. Which
 * types may log in or register is worked out from the distro's grants on each call.
 */
#include "quillmoor/accounts/sdk/state/account_state_manager.h"

#include <algorithm>

#include "quillmoor/accounts/sdk/state/cache.h"
#include "quillmoor/accounts/sdk/util/regex_util.h"
#include "quillmoor/kit/agents/agent_hub.h"
#include "quillmoor/platform/base/app_static.h"
#include "quillmoor/platform/base/log.h"
#include "quillmoor/platform/base/numbers.h"
#include "quillmoor/platform/base/text.h"
#include "quillmoor/services/core/service_core.h"

namespace quillmoor::accounts {
namespace {

using kit::PasswordAuthAccountType;
using kit::UniversalSdkType;

// Limits a single request, so each repeat of a renewal gets the ten seconds anew.
constexpr Duration kProfileTimeout = std::chrono::seconds(10);

AppStatic<std::shared_ptr<AccountStateManager>> instance;

std::string BaseUrlOf(const net::HttpClient& client) {
  return client.BaseAddress() ? client.BaseAddress()->ToString() : "";
}

bool IsPhoneOrEmail(UniversalSdkType type) {
  return type == UniversalSdkType::Phone || type == UniversalSdkType::Email;
}

// The type must be Phone or Email, as anything else would be taken for Email. Phone allowed covers
// Phone and not Email; PhoneAndEmail covers both.
bool Covers(PasswordAuthAccountType allowed, UniversalSdkType passwordType) {
  const auto own =
      passwordType == UniversalSdkType::Phone ? PasswordAuthAccountType::Phone : PasswordAuthAccountType::Email;
  return allowed == own || allowed == PasswordAuthAccountType::PhoneAndEmail;
}

// A distro without grants has no match, and null entries in the list are passed over.
bool HasGrant(const kit::GameConfig& config, std::string_view type) {
  const auto& grants = config.Distro.GrantTypes;
  return grants && std::ranges::any_of(*grants, [&](const auto& grant) { return grant && grant->Type == type; });
}

std::shared_ptr<kit::PasswordAuthGrantType> PasswordGrant(const kit::GameConfig& config) {
  return kit::GrantTypesExtension::GetPasswordAuth(config.Distro.GrantTypes);
}

// Without a password grant the view keeps its defaults. An AllowRegister of PhoneAndEmail also
// selects the Email register plane, whereas the login plane changes for Email alone.
SdkLoginView LoginViewFor(const kit::GameConfig& config) {
  SdkLoginView view;
  const auto grant = PasswordGrant(config);
  if (!grant) return view;
  if (grant->AllowLogin == PasswordAuthAccountType::Email) view.LoginPlaneType = LoginPlaneType::EmailOnly;
  if (grant->AllowRegister && Covers(grant->AllowRegister->AccountType, UniversalSdkType::Email)) {
    view.RegisterPlaneType = RegisterPlaneType::Email;
  }
  view.Closable = !grant->ForceLogin;
  return view;
}

std::exception_ptr SessionEnded() {
  return MakeError(ErrorKind::Cancelled, "The session has ended meanwhile.");
}

}  // namespace

// UserProfile takes its address from UserAuth, so UserAuth must stay declared before it in the
// class.
APIsClient::APIsClient(const std::shared_ptr<services::QuillmoorServiceCore>& core)
    : UserAuth(BaseUrlOf(*core->HttpClient()), core->HttpClient()),
      UserProfile(UserAuth.BaseUrl(), core->HttpClient()) {}

AccountStateManager& AccountStateManager::Instance() {
  // Code that may run before the bootstrap asks HasInstance first.
  if (!HasInstance()) throw Error(ErrorKind::InvalidOperation, "The accounts layer has not been bootstrapped.");
  return **instance;
}

bool AccountStateManager::HasInstance() {
  return *instance != nullptr;
}

void AccountStateManager::SetInstance(std::shared_ptr<AccountStateManager> manager) {
  *instance = std::move(manager);
}

// The parameters are moved from at once, so the later initialisers read Core and Config, which
// must therefore stay declared before Client and _state.
AccountStateManager::AccountStateManager(std::shared_ptr<services::QuillmoorServiceCore> core,
                                         std::shared_ptr<kit::GameConfig> config)
    : Core(std::move(core)),
      Config(std::move(config)),
      Client(Core),
      _state{.UniqueId = Core->Context->UniqueId(), .View = LoginViewFor(*Config)} {
  // A cached session without a usable token is restored as well, but then the context gets no
  // token.
  if (const auto cached = Cache::GetSdkStateCache(GameCache()); cached && cached->Session) {
    _state.Session = *cached->Session;
    // A token that cannot be a header must not stop the app from starting.
    if (cached->HasSession()) LogFailureOf([this] { Core->Context->SetToken(*_state.Session.Token); });
  }
  LogInfo("AccountStateManager initialized");
}

services::SdkCache& AccountStateManager::GameCache() const {
  return *Core->Cache;
}

void AccountStateManager::Login(UniversalSdkType loginBy, const LoginReply& reply) {
  Login(reply, GrantInfo{.LoginBy = loginBy});
}

void AccountStateManager::Login(const LoginReply& reply, const GrantInfo& grantInfo) {
  LogInfo("call AccountStateManager.Login reply.NativeUser is null: {}", reply.NativeUser ? "False" : "True");
  // The token is dereferenced below without another test, so a reply without one has to stop here.
  if (!reply.Session || IsAbsentOrEmpty(reply.Session->Token)) {
    throw Error(ErrorKind::InvalidData, "The reply holds no session.");
  }
  // All that can fail comes before the state changes.
  auto session = Session::From(*reply.Session);
  auto user = User::From(reply);
  Core->Context->SetToken(*session.Token);

  // Has to run before the user is moved into the state, because it may set IsNewUser on it.
  ClaimRegistration(reply, user);
  _state.Status = LoginStatus::LoggedIn;
  // The session gets its LoginBy here, before it is moved into the state and written to the cache.
  _state.CurrentLoginType = session.LoginBy = grantInfo.LoginBy;
  _state.User = std::move(user);
  _state.Session = std::move(session);
  // On a full disk the login still stands for this run.
  LogFailureOf([this] { Cache::SaveSdkStateCache(GameCache(), {_state.User, _state.Session}); });
}

// Adds the event to ExternalLogout, raised last so that listeners find the state already cleared.
void AccountStateManager::Logout() {
  ExternalLogout();
  SdkEvents::OnLogoutAction(true);
}

void AccountStateManager::ExternalLogout() {
  _state.User = {};
  // Dropping the token also makes RequireSession reject the answers to requests that are still
  // running.
  _state.Session = {};
  _state.Status = LoginStatus::UnLogin;
  Core->Context->SetToken("");
  // A cache that cannot be cleared is logged, and the logout stands for this run.
  LogFailureOf([this] { Cache::ClearSdkStateCache(GameCache()); });
}

// Uses the type that the cached session was logged in by. Without such a session it yields false
// and raises no event.
Stream<bool> AccountStateManager::Renew() {
  const auto cached = Cache::GetSdkStateCache(GameCache());
  return cached && cached->HasSession() ? Renew(cached->Session->LoginBy) : Stream<bool>::Just(false);
}

bool AccountStateManager::HasSessionFor(UniversalSdkType loginType) const {
  const auto cached = Cache::GetSdkStateCache(GameCache());
  if (!cached || !cached->HasSession()) return false;
  const auto loginBy = cached->Session->LoginBy;
  // Phone and Email stand in for each other: a session by Email serves a renewal for Phone, while
  // one by Guest serves neither.
  return loginBy == loginType || (IsPhoneOrEmail(loginBy) && IsPhoneOrEmail(loginType));
}

// Tries once, and yields false where the request fails, after the failure has been reported.
Stream<bool> AccountStateManager::Renew(UniversalSdkType loginType) {
  if (!HasSessionFor(loginType)) return Stream<bool>::Just(false);

  return RequestProfile(GrantTypesWith())
      .Map([self = shared_from_this(), loginType, token = _state.Session.Token](const LoginReply& reply) {
        self->AcceptRenewal(loginType, token, reply);
        return true;
      })
      .Catch([self = shared_from_this(), token = _state.Session.Token](std::exception_ptr error) {
        // The refusal of an earlier session must not mark the present user as banned.
        self->ReportFailedRenewal(self->State().Session.Token == token ? error : SessionEnded());
        return Stream<bool>::Just(false);
      });
}

// Throws a Cancelled error when the token has changed. Two absent tokens count as equal.
void AccountStateManager::RequireSession(const std::optional<std::string>& token) const {
  if (_state.Session.Token != token) std::rethrow_exception(SessionEnded());
}

// The token is captured along with the request and compared when the reply comes. That comparison
// follows the switch to the main thread, where the state is used, and precedes whatever the caller
// attaches, so a caller sees no reply for an ended session.
Stream<LoginReply> AccountStateManager::RequestProfile(std::vector<UniversalSdkType> grantTypes) const {
  return Stream<LoginReply>::FromTask(Client.UserProfile.GetUserProfileAsync({std::move(grantTypes)}))
      .Timeout(kProfileTimeout)
      .ObserveOnMainThread()
      .Do([self = shared_from_this(), token = _state.Session.Token](const LoginReply&) {
        self->RequireSession(token);
      });
}

void AccountStateManager::AcceptRenewal(UniversalSdkType loginType, const std::optional<std::string>& token,
                                        const LoginReply& reply) {
  RequireSession(token);
  // Comes before the status and the events, so a reply that cannot be turned into a user announces
  // nothing.
  RefreshUser(reply);
  _state.Status = LoginStatus::LoggedIn;
  // Names the type the session was logged in by, while CurrentLoginType takes the requested one:
  // an Email session renewed for Phone is announced as Email and then stands as Phone.
  const auto renewed = AccountGenericResult::Ok({.SdkType = _state.Session.LoginBy, .IsRenew = true});
  SdkEvents::OnRenewResultAction(renewed);
  // A renewal counts as a login too, so listeners for either event hear of it.
  SdkEvents::OnLoginResultAction(renewed);
  _state.CurrentLoginType = loginType;
  kit::AgentHub::Instance().userInfo.SetUserId(std::to_string(reply.User->Id));
}

// Only the service's ban code marks the user as banned, and that happens before the event, so
// listeners can read it from the state. The event is raised for the other errors as well.
void AccountStateManager::ReportFailedRenewal(const std::exception_ptr& error) {
  const auto* refused = ErrorAs<services::ApiException>(error);
  if (!refused) {
    LogError(Describe(error));
  } else if (refused->Result().Error == static_cast<int>(LoginErrorCode::PlayerHasBeenBanned)) {
    HandleBanInfo(refused->Result().Errordetails);
  }
  SdkEvents::OnRenewResultAction(AccountGenericResult::Err(ToAccountFailure(_state.Session.LoginBy, true, error)));
}

void AccountStateManager::ClaimRegistration(const LoginReply& reply, User& user) {
  if (!reply.NativeUser || !reply.NativeUser->Id) {
    // An account that the cache holds as registered marks the user as new and is removed, so the
    // mark is given once. Email and phone are both tried, even after the first has matched.
    for (const auto& account : {reply.User->Email, reply.User->Phone}) {
      if (account && Cache::RemoveUser(GameCache(), *account)) user.IsNewUser = true;
    }
  }
  LogInfo("is new user: {}", user.IsNewUser ? "True" : "False");
}

// Changes the user in memory; the session stays, and the saved state is not rewritten.
void AccountStateManager::RefreshUser(const LoginReply& reply) {
  auto user = User::From(reply);
  ClaimRegistration(reply, user);
  _state.User = std::move(user);
}

// The details are text: a timeLeft of 3600 is stored as that number, while a missing or unreadable
// one gives -1. Without a readable uid the present id stays.
void AccountStateManager::HandleBanInfo(const std::optional<services::ErrorDetails>& details) {
  const auto number = [&](std::string_view key) {
    return TryParseInteger<std::int64_t>(services::DetailOf(details, key).value_or(""));
  };
  _state.User.Banned = true;
  _state.User.RemainingBanTime = number("timeLeft").value_or(-1);
  _state.User.Id = number("uid").value_or(_state.User.Id);
}

void AccountStateManager::SetRegistrationStatus(LoginStatus status) {
  using enum LoginStatus;
  // LoggedIn is refused here, as it is set by Login and AcceptRenewal together with the user.
  if (status != Registing && status != RegisteSuccess && status != UnLogin) {
    throw Error(ErrorKind::InvalidArgument, "A registration does not lead to that status.");
  }
  _state.Status = status;
}

void AccountStateManager::SetLastLoginAccount(std::string account) {
  _state.View.LastLoginAccount = std::move(account);
}

bool AccountStateManager::AcceptLoginType(UniversalSdkType accountType) const {
  // Other types need a grant whose type equals their enum name. Phone and Email have none of their
  // own and depend on AllowLogin of the password grant.
  if (!IsPhoneOrEmail(accountType)) return HasGrant(*Config, EnumName(accountType));
  const auto grant = PasswordGrant(*Config);
  return grant && Covers(grant->AllowLogin, accountType);
}

bool AccountStateManager::AcceptOneKeyLoginType(UniversalSdkType accountType) const {
  const auto grant = PasswordGrant(*Config);
  // A type such as Guest can be accepted through its own grant without a password grant, so the
  // pointer is tested before it is read.
  return AcceptLoginType(accountType) && grant && grant->EnableOneKeyLogin;
}

bool AccountStateManager::AcceptRegisterType(UniversalSdkType accountType) const {
  // The distro's register rule speaks of Phone and Email alone, so other types may register
  // wherever they may log in.
  if (!IsPhoneOrEmail(accountType)) return AcceptLoginType(accountType);
  const auto grant = PasswordGrant(*Config);
  return grant && grant->AllowRegister && Covers(grant->AllowRegister->AccountType, accountType);
}

// Keeps the distro's order and appends what is lacking: Guest and Phone, with Email and Phone
// added, give Guest, Phone, Email. Without a list in the distro the additions alone remain.
std::vector<UniversalSdkType> AccountStateManager::GrantTypesWith(
    std::initializer_list<UniversalSdkType> additions) const {
  auto types = Config->GetAllGrantTypeKey().value_or(std::vector<UniversalSdkType>());
  for (const auto type : additions) {
    if (std::ranges::find(types, type) == types.end()) types.push_back(type);
  }
  return types;
}

// Also true for a distro without any grants.
bool AccountStateManager::OnlyLoginByOAuth() const {
  return !HasGrant(*Config, kit::PasswordAuthGrantType::kType);
}

// Email is tried first, and text that fits neither pattern gives Unknown.
UniversalSdkType AccountStateManager::MatchAccountTypeByAccount(std::string_view account) {
  if (RegexUtil::IsEmail(account)) return UniversalSdkType::Email;
  return RegexUtil::IsValidNationalPhoneNumber(account) ? UniversalSdkType::Phone : UniversalSdkType::Unknown;
}

}  // namespace quillmoor::accounts
