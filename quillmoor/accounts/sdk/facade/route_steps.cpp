/*
 * Provides the steps that login and renewal routes have in common: choosing grant types,
 * requesting the profile, and reporting the outcome. They work on the one AccountStateManager,
 * whose session token decides whether a reply still counts. RequestProfile notes that token when
 * it sends and has RequireSession compare it when the reply arrives.
 */
#include "quillmoor/accounts/sdk/facade/route_steps.h"

#include <algorithm>

#include "quillmoor/accounts/sdk/password/account_sdk_controller.h"
#include "quillmoor/accounts/sdk/state/account_state_manager.h"
#include "quillmoor/kit/agents/agent_hub.h"
#include "quillmoor/platform/base/log.h"
#include "quillmoor/platform/json/value.h"
#include "quillmoor/services/api/api_exception.h"

namespace quillmoor::accounts::detail {
namespace {

using kit::UniversalSdkType;

constexpr Duration kProfileTimeout = std::chrono::seconds(10);

}  // namespace

bool IsPasswordType(UniversalSdkType type) {
  return type == UniversalSdkType::Email || type == UniversalSdkType::Phone || type == UniversalSdkType::AccountName;
}

void RequireGrantType(UniversalSdkType type) {
  if (type == UniversalSdkType::Unknown) throw Error(ErrorKind::InvalidOperation, "invalid grantType config");
}

std::vector<UniversalSdkType> GrantTypesWith(std::initializer_list<UniversalSdkType> additions) {
  // A missing list counts as an empty one, so the additions then make up the whole result.
  auto types = AccountStateManager::Instance().Config->GetAllGrantTypeKey().value_or(std::vector<UniversalSdkType>());
  for (const auto type : additions) {
    // Keeps the order and skips repeats: {Guest, Email} with additions {Email, Phone} gives
    // {Guest, Email, Phone}.
    if (std::ranges::find(types, type) == types.end()) types.push_back(type);
  }
  return types;
}

void RequireSession(const std::optional<std::string>& token) {
  // Compares optionals, so two empty tokens match as well.
  if (AccountStateManager::Instance().State.Session.Token == token) return;
  throw Error(ErrorKind::Cancelled, "The session has ended meanwhile.");
}

Stream<LoginReply> RequestProfile(std::vector<UniversalSdkType> grantTypes) {
  const auto& manager = AccountStateManager::Instance();
  auto reply = manager.Client.UserProfile.GetUserProfileAsync({std::move(grantTypes)});
  // The order matters: the token is captured now, but compared only after the switch to the main
  // thread, where the state may be read.
  return Stream<LoginReply>::FromTask(std::move(reply))
      .Timeout(kProfileTimeout)
      .ObserveOnMainThread()
      .Do([token = manager.State.Session.Token](const LoginReply&) { RequireSession(token); });
}

LoginResult LoggedIn() {
  return LoginResult::Ok(AccountStateManager::Instance().State);
}

void RaiseLoginEvent(const LoginResult& result, const AccountSuccessResult& attempt) {
  if (result.IsOk()) return SdkEvents::OnLoginResultAction(AccountGenericResult::Ok(attempt));

  auto failure = ToAccountFailure(attempt.SdkType, false, result.Error.Exception);
  // Gives the event the same description as the result that the caller gets.
  failure.Description = result.Error.Description;
  const auto* refusal = ErrorAs<services::ApiException>(result.Error.Exception);
  if (refusal) {
    failure.Details = refusal->Result().Errordetails;
  } else {
    // Without an ApiException there is no service code to pass on, so the event gets 100015 and a
    // fixed message.
    failure.Error.ErrCode = static_cast<int>(LoginErrorCode::InternalError);
    failure.Error.ErrMsg = "unknown exception";
  }
  SdkEvents::OnLoginResultAction(AccountGenericResult::Err(std::move(failure)));

  // A refusal shows that the service answered; the address is logged only for the other failures.
  if (refusal) return;
  LogError(json::Value(json::Object{{"API", AccountStateManager::Instance().Client.UserAuth.BaseUrl()}}).ToString());
}

void LogOutOfChannel(UniversalSdkType type) {
  if (auto* agent = kit::AgentHub::Instance().GetAccountAgent(type)) agent->callLogout("");
}

std::exception_ptr ExceptionOf(const kit::SdkError& error) {
  // Wraps the agent's answer as a NativeClientException, so it can travel where an exception_ptr
  // is expected.
  return std::make_exception_ptr(NativeClientException(error.errorCode, error.message));
}

}  // namespace quillmoor::accounts::detail
