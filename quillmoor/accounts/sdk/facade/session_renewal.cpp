/*
 * Renews a cached session by requesting the player's profile again. Renew first checks the cache
 * and the network, then Attempt sends the request and either accepts the reply, reports a final
 * refusal, or pauses and calls itself with one repeat fewer. Refusals and unexpected errors come
 * out as failed LoginResults rather than as stream errors. Accept and Fail also raise the renewal
 * event, so listeners hear of each outcome that came from an attempt.
 */
#include <algorithm>

#include "quillmoor/accounts/sdk/account_sdk.h"
#include "quillmoor/accounts/sdk/facade/route_steps.h"
#include "quillmoor/accounts/sdk/localization/localization.h"
#include "quillmoor/accounts/sdk/login/user_auth_extensions.h"
#include "quillmoor/accounts/sdk/state/cache.h"
#include "quillmoor/kit/agents/agent_hub.h"
#include "quillmoor/platform/base/log.h"

namespace quillmoor::accounts {
namespace {

using kit::UniversalSdkType;
using LoginStream = Stream<LoginResult>;

// The service's own codes, before they are mapped.
constexpr int kRetryCodes[] = {10005, 100015, 10006, 10007, 4, 31};
// Repeats come on top of the first request, so a renewal sends at most four.
constexpr int kMaxRepeats = 3;
constexpr Duration kRepeatDelay = std::chrono::seconds(1);

bool IsEmailOrPhone(UniversalSdkType type) {
  return type == UniversalSdkType::Email || type == UniversalSdkType::Phone;
}

bool HasSessionFor(UniversalSdkType type) {
  const auto cached = Cache::GetSdkStateCache(AccountStateManager::Instance().GameCache());
  if (!cached || !cached->HasSession()) return false;
  const auto loginBy = cached->Session->LoginBy;
  // Email and Phone stand in for each other: a session made by Phone also serves Renew(Email).
  // Other types must match exactly.
  return loginBy == type || (IsEmailOrPhone(loginBy) && IsEmailOrPhone(type));
}

// A guest may have bound an address or a number, whatever the distro lets players log in with.
std::vector<UniversalSdkType> GrantTypesToRenew() {
  const auto types = detail::GrantTypesWith();
  if (std::ranges::find(types, UniversalSdkType::Guest) == types.end()) return types;
  // A distro list of just {Guest} becomes {Guest, Email, Phone}.
  return detail::GrantTypesWith({UniversalSdkType::Email, UniversalSdkType::Phone});
}

LoginResult Accept(UniversalSdkType type, const LoginReply& reply) {
  auto& state = AccountStateManager::Instance().State;
  // User and status are set before the events, so handlers already see the renewed player. The
  // current login type and the hub's user id follow only after both events.
  state.User = User::From(reply);
  state.Status = LoginStatus::LoggedIn;
  const auto renewed = AccountGenericResult::Ok({.SdkType = state.Session.LoginBy, .IsRenew = true});
  SdkEvents::OnRenewResultAction(renewed);
  SdkEvents::OnLoginResultAction(renewed);
  state.CurrentLoginType = type;
  kit::AgentHub::Instance().userInfo.SetUserId(std::to_string(reply.User->Id));
  // Taken last, so that the result includes all the changes above.
  return detail::LoggedIn();
}

LoginStream Fail(LoginFailure failure, int eventCode, std::string eventMessage) {
  const AccountFailResult payload{.SdkType = AccountStateManager::Instance().State.Session.LoginBy,
                                  .IsRenew = true,
                                  .ErrCode = eventCode,
                                  .ErrMsg = std::move(eventMessage)};
  // Raises the renewal event only, not the login event that a success raises too. The exception is
  // used here before the failure is moved into the result.
  SdkEvents::OnRenewResultAction(AccountGenericResult::Err({.Error = payload, .Exception = failure.Exception}));
  return LoginStream::Just(LoginResult::Err(std::move(failure)));
}

LoginStream FailUnexpectedly(const std::exception_ptr& error) {
  LogException(error);
  const auto description = LoginErrorCodeExtension::Localize(LoginErrorCode::InternalError);
  // The result says UnExpectError with the text for InternalError, while the event carries code 0
  // and an empty message.
  return Fail({.Error = LoginErrorCode::UnExpectError, .Description = description, .Exception = error}, 0, "");
}

Task<Unit> PauseBeforeRepeat(std::stop_token stop) {
  // Resumes on the main thread, where the next attempt has to start.
  co_await OnMainThread(Delay(kRepeatDelay, stop));
  co_return Unit();
}

// Ends with an error unless the service accepts the session or refuses it for good.
LoginStream Attempt(UniversalSdkType type, int repeatsLeft) {
  const auto onError = [=](const std::exception_ptr& error) {
    const auto* refusal = ErrorAs<services::ApiException>(error);
    // Errors that are no answer from the service, such as a timeout or an ended session, aren't
    // repeated; Renew's Catch turns them into a failure.
    if (!refusal) return LoginStream::Failed(error);

    const auto failure = UserAuthExtensions::ToLoginFailure(*refusal);
    if (failure.Error == LoginErrorCode::PlayerHasBeenBanned) {
      UserAuthExtensions::HandleBanInfo(AccountStateManager::Instance().State.User, failure.Details);
    }
    // The list holds raw service codes, so the mapped failure.Error must not be used for this
    // test.
    const int code = refusal->Result().Error;
    if (std::ranges::count(kRetryCodes, code) == 0) {
      return Fail(failure, static_cast<int>(failure.Error), failure.Description);
    }
    // The count runs 3, 2, 1, 0; a fourth refusal with a retry code ends the renewal through
    // FailUnexpectedly.
    if (repeatsLeft == 0) throw AutoRenewRetryError();
    LogError("Renew failed with code {}, trying again", code);
    return Stream<Unit>::FromAsync(PauseBeforeRepeat).FlatMap([=](Unit) { return Attempt(type, repeatsLeft - 1); });
  };
  return detail::RequestProfile(GrantTypesToRenew())
      .Map([type](const LoginReply& reply) { return Accept(type, reply); })
      .Catch(onError);
}

}  // namespace

LoginStream AccountSdk::Renew() const {
  return Renew(AccountStateManager::Instance().Config->GetDefaultGrantTypeKey());
}

LoginStream AccountSdk::Renew(UniversalSdkType type) const {
  // This and the offline answer return before a request is sent, and raise no event.
  if (!HasSessionFor(type)) return LoginStream::Just(LoginResult::Err({.Error = LoginErrorCode::Unauthenticated}));
  if (!Device::IsOnline()) {
    return LoginStream::Just(LoginResult::Err(
        {.Error = LoginErrorCode::NetworkUnavailable, .Description = Localized(LegacyErrCode::ConnectError)}));
  }
  return Attempt(type, kMaxRepeats).Catch(FailUnexpectedly);
}

}  // namespace quillmoor::accounts
