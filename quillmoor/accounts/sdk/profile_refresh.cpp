/*
 * Looks for a phone number in the local state, then in the service's profile, then in a form shown
 * to the player, and stops at the first that has one. These steps share the AccountStateManager:
 * the refresh writes the number there and the next step reads it back. The streams hold the
 * manager by shared_ptr, so it lives as long as they do.
 */
#include "quillmoor/accounts/sdk/account_sdk.h"
#include "quillmoor/accounts/sdk/ui/account_sdk_ui_facade.h"
#include "quillmoor/kit/agents/agent_hub.h"
#include "quillmoor/platform/base/log.h"
#include "quillmoor/platform/base/text.h"

// The operations of AccountSdk that fetch the user's profile and have the player bind a phone number.

namespace quillmoor::accounts {
namespace {

using PhoneResult = AccountSdk::VerifyPhoneNumberResult;

bool HasPhone(const SdkState& state) {
  return !IsAbsentOrEmpty(state.User.Phone);
}

PhoneResult Exited() {
  return PhoneResult::Err({.Error = AccountSdk::VerifyErrorKind::Exit});
}

void LogRefresh(const SdkState& state) {
  LogInfo("[nativeUserInfo] refresh user profile, nativeUser is null: {0}",
          state.User.NativeUserInfo ? "False" : "True");
}

// Yields however the request ends: the player can still enter a number.
Stream<Unit> RefreshPhone(std::shared_ptr<AccountStateManager> manager) {
  // Phone is added to the distro's own types when they lack it.
  return manager->RequestProfile(manager->GrantTypesWith({kit::UniversalSdkType::Phone}))
      .Map([manager, userId = manager->State().User.Id](const LoginReply& reply) {
        // Takes over the phone alone and leaves the rest of the user. The id was read when the
        // request was made, so the update names the user it was meant for.
        if (reply.User) manager->UpdateUser(userId, &User::Phone, reply.User->Phone);
        LogRefresh(manager->State());
        return Unit();
      })
      .Catch([](const std::exception_ptr& error) {
        if (KindOf(error) == ErrorKind::Timeout) {
          LogError("[VerifyPhoneNumber] get user profile timeout: {}", MessageOf(error));
        } else {
          LogError("[VerifyPhoneNumber] get user profile error: {}", MessageOf(error));
        }
        // It has to be a value, because the FlatMap in VerifyPhoneNumber shows the form only when
        // one arrives.
        return Stream<Unit>::Just({});
      });
}

Stream<PhoneResult> AskForPhoneIfMissing(std::shared_ptr<AccountStateManager> manager) {
  // Checked again, since RefreshPhone may just have stored a number.
  if (HasPhone(manager->State())) return Stream<PhoneResult>::Just(PhoneResult::Ok(manager->State()));
  // The stream stays open until the form calls back, and the state at that moment decides between
  // Ok and Exit.
  return Stream<PhoneResult>::Create([manager](const Emitter<PhoneResult>& out) {
    auto& window = AccountSdkUIFacade::GetAccountSdkUIFacade();
    window.ShowView();
    // The form also calls back when the player just closes it.
    window.ShowCommonPhoneVerifyView(
        [manager, out] { out.Finish(HasPhone(manager->State()) ? PhoneResult::Ok(manager->State()) : Exited()); });
  });
}

}  // namespace

Stream<SdkState> AccountSdk::GetUserProfile(GetUserProfileMode mode) const {
  Require("GetUserProfile");
  if (mode == GetUserProfileMode::Local) return Stream<SdkState>::Just(AccountStateManager::Instance().State());
  const auto manager = AccountStateManager::Instance().shared_from_this();
  // Replaces the whole user, and lets a failed request reach the subscriber, where RefreshPhone
  // would swallow it.
  return manager->RequestProfile(manager->GrantTypesWith()).Map([manager](const LoginReply& reply) {
    manager->RefreshUser(reply);
    LogRefresh(manager->State());
    return manager->State();
  });
}

Stream<PhoneResult> AccountSdk::VerifyPhoneNumber() const {
  Require("VerifyPhoneNumber");
  const auto manager = AccountStateManager::Instance().shared_from_this();
  if (HasPhone(manager->State())) return Stream<PhoneResult>::Just(PhoneResult::Ok(manager->State()));
  // When doDestroy fires while the form is open, TakeUntil ends the stream without a value, and
  // DefaultIfEmpty makes an Exit of that, so the caller still gets a result.
  return RefreshPhone(manager)
      .FlatMap([manager](Unit) { return AskForPhoneIfMissing(manager); })
      .TakeUntil(StreamOf(kit::AgentHub::doDestroy()))
      .DefaultIfEmpty(Exited());
}

}  // namespace quillmoor::accounts
