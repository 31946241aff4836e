/*
 * Renews the cached session by requesting the profile, and gives the outcome as a login result and
 * an event. Renew first rules out a missing session and a missing network, which raise no event.
 * Attempt then sends the request and, after a passing fault, pauses and calls itself with one
 * repeat fewer. The token read at the start goes along and is compared after each wait, so that an
 * answer for an ended session is not applied to the state. Errors left over end in
 * FailUnexpectedly.
 */
#include <algorithm>

#include "quillmoor/accounts/sdk/account_sdk.h"
#include "quillmoor/accounts/sdk/localization/localization.h"
#include "quillmoor/accounts/sdk/user_auth/user_auth_extensions.h"
#include "quillmoor/platform/base/log.h"

// The operations of AccountSdk that renew the cached session.

namespace quillmoor::accounts {
namespace {

using kit::UniversalSdkType;
using LoginStream = Stream<LoginResult>;

constexpr int NumberOf(auto code) {
  return static_cast<int>(code);
}

// What a renewal tries again after: codes of the service's error body, compared before they are mapped. Besides the
// common codes, the service sends these passing faults with our numbers for them.
constexpr int kRetryCodes[] = {
    NumberOf(LoginErrorCode::NetworkUnavailable),
    NumberOf(LoginErrorCode::InternalError),
    NumberOf(LoginErrorCode::Timeout),
    NumberOf(LoginErrorCode::ServiceUnavailable),
    NumberOf(services::CommonErrorCodes::TEMPORARY_UNAVAILABLE),
    NumberOf(services::CommonErrorCodes::NETWORK_TIMEOUT),
};
// Counts the repeats after the first attempt: with 3, the service is asked at most four times,
// with three pauses in between.
constexpr int kMaxRepeats = 3;
constexpr Duration kRepeatDelay = std::chrono::seconds(1);

// A guest may have bound an address or a number, whatever the distro lets players log in with.
std::vector<UniversalSdkType> GrantTypesToRenew(const AccountStateManager& manager) {
  const auto types = manager.GrantTypesWith();
  // Without Guest the distro's types are enough. With it, Email and Phone are added unless they
  // are already there.
  if (std::ranges::find(types, UniversalSdkType::Guest) == types.end()) return types;
  return manager.GrantTypesWith({UniversalSdkType::Email, UniversalSdkType::Phone});
}

// Yields the failure as a value, so the subscriber sees no stream error. The event has a code and
// message of its own, which may differ from those in the result.
LoginStream Fail(const AccountStateManager& manager, LoginFailure failure, int eventCode, std::string eventMessage) {
  const AccountFailResult payload{.SdkType = manager.State().Session.LoginBy,
                                  .IsRenew = true,
                                  .ErrCode = eventCode,
                                  .ErrMsg = std::move(eventMessage)};
  SdkEvents::OnRenewResultAction(AccountGenericResult::Err({.Error = payload, .Exception = failure.Exception}));
  return LoginStream::Just(LoginResult::Err(std::move(failure)));
}

LoginStream FailUnexpectedly(const AccountStateManager& manager, const std::exception_ptr& error) {
  LogException(error);
  const auto description = LoginErrorCodeExtension::Localize(LoginErrorCode::InternalError);
  // The event gets code 0 and no message, while the result says UnExpectError with the text for
  // InternalError.
  return Fail(manager, {.Error = LoginErrorCode::UnExpectError, .Description = description, .Exception = error}, 0, "");
}

Task<Unit> PauseBeforeRepeat(std::stop_token stop) {
  // The repeat reads the shared state, so the pause has to end on the main thread.
  co_await OnMainThread(Delay(kRepeatDelay, stop));
  co_return Unit();
}

// Ends with an error unless the service accepts the session or refuses it for good.
LoginStream Attempt(std::shared_ptr<AccountStateManager> manager, UniversalSdkType type,
                    const std::optional<std::string>& token, int repeatsLeft) {
  // Captures by value, because it runs after Attempt has returned.
  const auto onError = [=](const std::exception_ptr& error) {
    const auto* refusal = ErrorAs<services::ApiException>(error);
    // Anything but a refusal by the service is not repeated and goes on to the Catch in Renew.
    if (!refusal) return LoginStream::Failed(error);
    // Comes before the ban is recorded, since the player may have logged out or changed accounts
    // while the request ran.
    manager->RequireSession(token);

    const auto failure = UserAuthExtensions::ToLoginFailure(*refusal);
    if (failure.Error == LoginErrorCode::PlayerHasBeenBanned) manager->HandleBanInfo(failure.Details);
    const int code = refusal->Result().Error;
    if (std::ranges::count(kRetryCodes, code) == 0) {
      return Fail(*manager, failure, static_cast<int>(failure.Error), failure.Description);
    }
    // This too reaches the Catch in Renew, so a renewal that runs out of repeats ends as
    // UnExpectError and not with the service's last code.
    if (repeatsLeft == 0) throw AutoRenewRetryError();
    LogError("Renew failed with code {}, trying again", code);
    return Stream<Unit>::FromAsync(PauseBeforeRepeat).FlatMap([=](Unit) {
      // The session can also end during the pause, and the next request would then go out for a
      // different one.
      manager->RequireSession(token);
      return Attempt(manager, type, token, repeatsLeft - 1);
    });
  };
  // The Catch stands after the Map, so an error thrown while the renewal is accepted passes
  // through onError as well.
  return manager->RequestProfile(GrantTypesToRenew(*manager))
      .Map([=](const LoginReply& reply) {
        manager->AcceptRenewal(type, token, reply);
        return LoginResult::Ok(manager->State());
      })
      .Catch(onError);
}

}  // namespace

LoginStream AccountSdk::Renew() const {
  Require("Renew");
  return Renew(AccountStateManager::Instance().Config->GetDefaultGrantTypeKey());
}

LoginStream AccountSdk::Renew(UniversalSdkType type) const {
  Require("Renew");
  const auto manager = AccountStateManager::Instance().shared_from_this();
  if (!manager->HasSessionFor(type)) {
    return LoginStream::Just(LoginResult::Err({.Error = LoginErrorCode::Unauthenticated}));
  }
  if (!Device::IsOnline()) {
    return LoginStream::Just(LoginResult::Err(
        {.Error = LoginErrorCode::NetworkUnavailable, .Description = Localized(LegacyErrCode::ConnectError)}));
  }
  // The token is read once, so every repeat is checked against the session that the renewal began
  // with.
  return Attempt(manager, type, manager->State().Session.Token, kMaxRepeats)
      .Catch([manager](const std::exception_ptr& error) { return FailUnexpectedly(*manager, error); });
}

}  // namespace quillmoor::accounts
