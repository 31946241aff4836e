/*
 * Asks a player who has no phone number for one before the identity check goes on. The profile is
 * fetched again first, since the account may have a number that is not known here yet, and the
 * verify window opens only if none turns up. Each path ends by yielding one Unit, so a failed
 * refresh does not block the check.
 */
#include <algorithm>

#include "quillmoor/accounts/sdk/state/account_state_manager.h"
#include "quillmoor/accounts/sdk/ui/account_sdk_ui_facade.h"
#include "quillmoor/kit/agents/agent_hub.h"
#include "quillmoor/platform/async/stop_stream.h"
#include "quillmoor/platform/base/log.h"
#include "quillmoor/platform/base/text.h"
#include "quillmoor/platform/engine/app.h"
#include "quillmoor/realname/common/real_name_config_manager.h"
#include "quillmoor/realname/real_name_client.h"
#include "quillmoor/realname/ui/feedback.h"

// The operation of RealNameClient that asks a player without a phone number for one before the check.

namespace quillmoor::realname {
namespace {

using accounts::AccountStateManager;
using kit::UniversalSdkType;

// Longer than both request timeouts, 5 and 10 seconds, so the request gives up first.
constexpr float kProfileLoadingSeconds = 15;

bool HasPhone() {
  return !IsAbsentOrEmpty(AccountStateManager::Instance().State().User.Phone);
}

Task<accounts::LoginReply> RequestProfile(std::stop_token stop) {
  auto& account = AccountStateManager::Instance();
  auto grantTypes = account.Config->GetAllGrantTypeKey().value_or(std::vector<UniversalSdkType>{});
  // The phone is what this request is for, so its type is added when the configuration lacks it,
  // and never twice.
  if (std::ranges::count(grantTypes, UniversalSdkType::Phone) == 0) grantTypes.push_back(UniversalSdkType::Phone);
  return account.Client.UserProfile.GetUserProfileAsync({std::move(grantTypes)}, std::move(stop));
}

// Yields once, whatever becomes of the request.
Stream<Unit> RefreshPhone(std::chrono::seconds timeout) {
  // The player's id is taken before the request, so the update names the player it was made for
  // even if another has logged in since.
  const auto takePhone = [uid = AccountStateManager::Instance().State().User.Id](const accounts::LoginReply& reply) {
    auto& accounts = AccountStateManager::Instance();
    if (reply.User) accounts.UpdateUser(uid, &accounts::User::Phone, reply.User->Phone);
    LogInfo("[VerifyPhoneNumber] NativeUserInfo is null: {}", !accounts.State().User.NativeUserInfo);
    return Unit{};
  };
  const auto logFailure = [](const std::exception_ptr& failure) {
    LogWarning("[VerifyPhoneNumber] get user profile {}: {}",
               KindOf(failure) == ErrorKind::Timeout ? "timeout" : "error", MessageOf(failure));
    return Stream<Unit>::Empty();
  };
  // The timeout stands before the catch, so that it is logged like any other failure, and the
  // change to the main thread stands before the account state is touched. A failure or a disabled
  // hub leaves the stream empty, and the last step then supplies the one value.
  return Stream<accounts::LoginReply>::FromAsync(RequestProfile)
      .Timeout(timeout)
      .ObserveOnMainThread()
      .Map(takePhone)
      .Catch(logFailure)
      .TakeUntil(WhenStopped(kit::AgentHub::Instance().UntilDisabled()))
      .DefaultIfEmpty({});
}

void AskForPhone(Emitter<Unit> out) {
  auto& loginWindow = accounts::AccountSdkUIFacade::GetAccountSdkUIFacade();
  loginWindow.ShowView();
  // The stream finishes when the view calls back, and whether a number was given is not passed on.
  loginWindow.ShowCommonPhoneVerifyView([out] { out.Finish({}); });
}

}  // namespace

Stream<Unit> RealNameClient::VerifyPhoneNumber() {
  const auto& config = RealNameConfigManager::Instance();
  if (!config.IsOpneVnOpt() || HasPhone()) return Stream<Unit>::Just({});

  // A player who may skip the check is kept waiting for less time.
  const std::chrono::seconds timeout{config.IsRealNameSkipAllowed() ? 5 : 10};
  LogInfo("[VerifyPhoneNumber] start verify phone number, timeout: {0}s", timeout.count());
  return WhileLoading([timeout] { return RefreshPhone(timeout); }, kProfileLoadingSeconds)
      .FlatMap([uid = CurrentUserId()](Unit) {
        // Things may have changed during the request: the app may have stopped, another player may
        // have logged in, or the number may have arrived. In each case the window stays closed.
        const bool nobodyToAsk = !App::IsPlaying() || CurrentUserId() != uid;
        return nobodyToAsk || HasPhone() ? Stream<Unit>::Just({}) : Stream<Unit>::Create(AskForPhone);
      });
}

}  // namespace quillmoor::realname
