#include "quillmoor/accounts/sdk/account_sdk.h"
#include "quillmoor/accounts/sdk/facade/route_steps.h"
#include "quillmoor/accounts/sdk/ui/account_sdk_ui_facade.h"
#include "quillmoor/kit/agents/agent_hub.h"
#include "quillmoor/platform/base/log.h"
#include "quillmoor/platform/base/text.h"

// The operations of AccountSdk that fetch the user's profile and have the player bind a phone number.

namespace quillmoor::accounts {
namespace {

using PhoneResult = AccountSdk::VerifyPhoneNumberResult;

SdkState& State() {
  return AccountStateManager::Instance().State;
}

bool HasPhone() {
  return !IsAbsentOrEmpty(State().User.Phone);
}

PhoneResult Exited() {
  return PhoneResult::Err({.Error = AccountSdk::VerifyErrorKind::Exit});
}

void LogRefresh() {
  LogInfo("[nativeUserInfo] refresh user profile, nativeUser is null: {0}",
          State().User.NativeUserInfo ? "False" : "True");
}

// Yields however the request ends: the player can still enter a number.
Stream<Unit> RefreshPhone() {
  return detail::RequestProfile(detail::GrantTypesWith({kit::UniversalSdkType::Phone}))
      .Map([](const LoginReply& reply) {
        if (reply.User) State().User.Phone = reply.User->Phone;
        LogRefresh();
        return Unit();
      })
      .Catch([](const std::exception_ptr& error) {
        if (KindOf(error) == ErrorKind::Timeout) {
          LogError("[VerifyPhoneNumber] get user profile timeout: {}", MessageOf(error));
        } else {
          LogError("[VerifyPhoneNumber] get user profile error: {}", MessageOf(error));
        }
        return Stream<Unit>::Just({});
      });
}

Stream<PhoneResult> AskForPhoneIfMissing(Unit) {
  if (HasPhone()) return Stream<PhoneResult>::Just(PhoneResult::Ok(State()));
  return Stream<PhoneResult>::Create([](const Emitter<PhoneResult>& out) {
    auto& window = AccountSdkUIFacade::GetAccountSdkUIFacade();
    window.ShowView();
    // The form also calls back when the player just closes it.
    window.ShowCommonPhoneVerifyView([out] { out.Finish(HasPhone() ? PhoneResult::Ok(State()) : Exited()); });
  });
}

}  // namespace

Stream<SdkState> AccountSdk::GetUserProfile(GetUserProfileMode mode) const {
  if (mode == GetUserProfileMode::Local) return Stream<SdkState>::Just(State());
  return detail::RequestProfile(detail::GrantTypesWith()).Map([](const LoginReply& reply) {
    State().User = User::From(reply);
    LogRefresh();
    return State();
  });
}

Stream<PhoneResult> AccountSdk::VerifyPhoneNumber() const {
  if (HasPhone()) return Stream<PhoneResult>::Just(PhoneResult::Ok(State()));
  return RefreshPhone()
      .FlatMap(AskForPhoneIfMissing)
      .TakeUntil(StreamOf(kit::AgentHub::doDestroy()))
      .DefaultIfEmpty(Exited());
}

}  // namespace quillmoor::accounts
