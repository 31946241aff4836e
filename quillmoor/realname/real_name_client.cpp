/*
 * Decides at login whether a player counts as checked, and keeps the record that says so.
 * CheckStatus installs the policies for the login type, tries the cache, then asks the service,
 * and opens the form if the service knows no identity. Each success from service, form or skip
 * ends in Accept, which stores the record in memory and in the cache. The uid seen at the start
 * travels along and is compared again after the waits, since the player may have changed
 * meanwhile. Lookup failures are thrown as exceptions, which is what drives the retry loop.
 */
#include "quillmoor/realname/real_name_client.h"

#include "quillmoor/kit/agents/agent_hub.h"
#include "quillmoor/kit/windows/common_ui_utils.h"
#include "quillmoor/platform/async/stop_stream.h"
#include "quillmoor/platform/base/log.h"
#include "quillmoor/platform/engine/app.h"
#include "quillmoor/realname/anti_addiction_poller.h"
#include "quillmoor/realname/common/real_name_config_manager.h"
#include "quillmoor/realname/ui/feedback.h"

namespace quillmoor::realname {
namespace {

using Check = Stream<RealNameStatus>;

// Runs after the player presses the retry button, before the next lookup.
constexpr Duration kRetryPause = std::chrono::seconds(2);
constexpr std::string_view kPassed = "实名检查通过";

template <class Policy>
Policy& Installed(const std::shared_ptr<Policy>& policy) {
  // The policies are empty until CheckStatus or one of the setters installs them, so calls that
  // need one fail here with a clear error and not on a null pointer.
  if (!policy) throw Error(ErrorKind::InvalidOperation, "There is no real-name policy before the first check.");
  return *policy;
}

template <class Policy>
std::string NameOf(const std::shared_ptr<Policy>& policy) {
  // typeid needs the dereferenced object to give the concrete class; on the pointer it would name
  // the pointer type. Going through Installed also makes a null policy throw.
  const Policy& installed = Installed(policy);
  return ClassName(typeid(installed));
}

Check Pass(std::string rawMessage, std::string_view key) {
  return Check::Just(RealNameStatus::Ok({std::move(rawMessage), Localized(key, kPassed)}));
}

// An answer that outlives its player's session must not be taken for the next player's.
bool HasLeft(const std::string& uid) {
  // After a logout there is no current uid, which also differs from `uid`, so that counts as
  // having left.
  return CurrentUserId() != uid;
}

RealNameStatus NotVerified() {
  return RealNameStatus::Err(kNotVerified.Make());
}

// A lookup that is worth another try fails its round with its own error; anything else ends the check.
Task<> PauseBeforeRetry(std::exception_ptr failure, std::string uid, std::stop_token stop) {
  // Only ResultException, which AfterLookup throws for a failed lookup, leads to another round.
  // Rethrowing anything else ends the retry loop with that error.
  const auto* refusal = ErrorAs<IdentityLookup::ResultException>(failure);
  if (!refusal) std::rethrow_exception(failure);
  // The dialog has a single button, so this waits until the player presses it, however long that
  // takes.
  co_await RealNameClient::ShowRetryDialogAsObservable(refusal->Error).ToTask();
  // The check may have been stopped while the dialog was open. Testing here keeps a loading window
  // from appearing for a check that is over.
  ThrowIfStopped(stop);

  // Held by a local handle, so an exception out of the pause does not leave the window to a round
  // that never comes.
  auto loading = ShowLoading();
  LogInfo("[MT] Get RealNameInfo From Server Failed, And Click Retry Button, Do Retry");
  co_await OnMainThread(Delay(kRetryPause, stop));
  // The next round takes the window over.
  if (!HasLeft(uid)) loading.Detach();
}

}  // namespace

std::shared_ptr<RealNameClient> RealNameClient::Create(std::shared_ptr<net::HttpClient> httpClient,
                                                       std::string baseUrl) {
  App::RequireMainThread("RealNameClient::Create");
  // The client has to live in a shared_ptr, because its streams hold it through shared_from_this
  // while they wait.
  return std::shared_ptr<RealNameClient>(new RealNameClient(std::move(httpClient), std::move(baseUrl)));
}

RealNameClient::RealNameClient(std::shared_ptr<net::HttpClient> httpClient, std::string baseUrl)
    : Client(std::move(baseUrl), std::move(httpClient)), _loginAdapter(*this) {}

// The order matters: an earlier player's record is dropped before anything can be answered for the
// new one, and the policies are installed before the cache is read, because the cache is reached
// through the source policy.
Check RealNameClient::CheckStatus(Instant serverTime) {
  LogInfo("[MT] Login Success,Begin RealName Detect");
  const auto& config = RealNameConfigManager::Instance();
  // Comes before the question of who is logged in, so with the feature off the check passes even
  // without a player, and no policy is installed.
  if (!config.IsRealNameEnabled()) {
    LogInfo("[MT] RealName Is Not Open,Default Pass RealName Detect");
    return Pass("RealName Is Not Open,Default Pass RealName Detect", "realname/realname_pass_default");
  }
  const auto uid = CurrentUserId();
  if (!uid) return Check::Just(NotVerified());
  ForgetEarlierPlayer(*uid);

  // Chosen anew at each check, since the login type may differ from the last one.
  SetRealNameInfoSourcePolicy(config.GetRealNameInfoSourcePolicy(CurrentLoginType()));
  SetRealNameVerificationPolicy(config.GetRealNameVerifyPolicy(CurrentLoginType()));
  LogInfo("[MT] RealName Detect Server Time:{}", serverTime.ToString());
  if (RestoreFromCache(*uid)) return Pass("RealName Check Success", "realname/realname_pass_cache");

  LogInfo("[MT] Start Get RealNameInfo From Server");
  // AttemptRealNameCheckWithRetry is called while this chain is built, so it notes the uid before
  // the phone step; the lookup itself starts after it. If the hub is destroyed, TakeUntil ends the
  // stream without a value, and DefaultIfEmpty turns that into the quit-game error so the caller
  // still gets an answer.
  return VerifyPhoneNumber()
      .ObserveOnMainThread()
      .FlatMap([lookUp = AttemptRealNameCheckWithRetry()](Unit) { return lookUp; })
      .TakeUntil(WhenStopped(kit::AgentHub::Instance().UntilDestroyed()))
      .DefaultIfEmpty(RealNameStatus::Err(kUserQuitGame.Make()));
}

void RealNameClient::SetRunTimeRealNameInfo(RealNameInfo info) {
  LogInfo("[MT] Set RunTimeRealNameInfo");
  _currentRealNameInfo = std::move(info);
}

void RealNameClient::ClearRunTimeRealNameInfo() {
  LogInfo("[MT] Clear RunTimeRealNameInfo");
  _currentRealNameInfo.reset();
}

void RealNameClient::SetRealNameInfoSourcePolicy(std::shared_ptr<realname::RealNameInfoSourcePolicy> policy,
                                                 bool isForce, const std::string& url) {
  // NameOf throws on a null policy, so the one already installed stays in place. It also has to
  // run before the policy is moved from.
  LogInfo("[MT] Set RealNameInfoSourcePolicy {0}, isForce:{1}", NameOf(policy), isForce);
  IsForceRealNameInfoSourcePolicy = isForce;
  RealNameInfoSourcePolicy = std::move(policy);
  RealNameInfoSourcePolicy->SwitchGatewayUrl(*this, url);
}

void RealNameClient::SetRealNameVerificationPolicy(std::shared_ptr<realname::RealNameVerificationPolicy> policy,
                                                   bool isForce, const std::string& url) {
  // As with the source policy, a null argument throws here before any field changes.
  LogInfo("[MT] Set SetRealNameVerificationPolicy {0}, isForce:{1}", NameOf(policy), isForce);
  IsForceRealNameVerificationPolicy = isForce;
  RealNameVerificationPolicy = std::move(policy);
  RealNameVerificationPolicy->SwitchGatewayUrl(*this, url);
}

Stream<IdentityLookup> RealNameClient::GetRealNameInfo(bool /*isForceFresh*/) {
  return Installed(RealNameInfoSourcePolicy).GetRealNameInfo(*this);
}

Stream<Verification> RealNameClient::SetRealNameInfo(const std::string& name, const std::string& idCard,
                                                     const std::string& type) {
  return Installed(RealNameVerificationPolicy).VerifyRealNameInfo(*this, name, idCard, type, std::nullopt);
}

Stream<Verification> RealNameClient::StartSetRealNameObservable() {
  return Installed(RealNameVerificationPolicy).StartSetRealNameViewObservable(*this);
}

std::optional<RealNameInfo> RealNameClient::GetCachedRealNameInfo(const std::string& uid) {
  // The `false` asks the policy not to use expired records.
  return Installed(RealNameInfoSourcePolicy).GetCachedRealNameInfo(uid, false);
}

void RealNameClient::SetCacheRealNameInfo(const RealNameInfo& info) {
  Installed(RealNameInfoSourcePolicy).SetCacheRealNameInfo(info);
}

Check RealNameClient::AttemptRealNameCheckWithRetry() {
  const auto uid = CurrentUserId().value_or("");
  // Defer makes each retry call LookUp again. A stream made once outside it would not repeat the
  // player check or the choice of policy.
  return Check::Defer([self = shared_from_this(), uid] { return self->LookUp(uid); })
      .RetryWhen([uid](auto failure, int /*failures*/, auto stop) { return PauseBeforeRetry(failure, uid, stop); });
}

Stream<Unit> RealNameClient::ShowRetryDialogAsObservable(const GetRealNameInfoError& error) {
  // The text is copied into the stream because the error may be gone by the time the dialog opens.
  // The value comes with the button press and finishes the stream.
  return Stream<Unit>::Create([text = error.LocalizationMessage](Emitter<Unit> out) {
    kit::CommonUIUtils::ShowWindowOneButton(Localized("realname/get_realname_info_error_title", "获取实名信息异常"),
                                            text, Localized("realname/retry", "重试"), [out] { out.Finish({}); });
  });
}

// One login may follow another without a logout, and the new player must not play or pay at the earlier one's age.
void RealNameClient::ForgetEarlierPlayer(const std::string& uid) {
  // The new uid is noted in every case, even when there is nothing to forget, so that the next
  // login is compared with this one.
  const auto earlier = std::exchange(_checkedUid, uid);
  // The same player logging in again keeps the record and the polling.
  if (!earlier || earlier == uid || !IsVerified()) return;
  AntiAddictionPoller::Instance().PausePolling();
  ClearRunTimeRealNameInfo();
}

bool RealNameClient::RestoreFromCache(const std::string& uid) {
  // Zero or fewer days turns the cache off, and each check then goes to the service.
  if (RealNameConfigManager::Instance().GetRealNameCacheDays() <= 0) return false;
  LogInfo("[MT] Get RealNameInfo From Cache");
  const auto cached = GetCachedRealNameInfo(uid);
  cached ? SetRunTimeRealNameInfo(*cached) : LogInfo("[MT] Get RealNameInfo From Cache Failed");
  return cached.has_value();
}

Check RealNameClient::LookUp(const std::string& uid) {
  // Catches a player who changed during the phone step, the retry dialog or the pause. It answers
  // with a value, not an exception, so the retry loop ends too.
  if (HasLeft(uid)) return Check::Just(NotVerified());
  const auto self = shared_from_this();
  return WhileLoading([self] { return self->GetRealNameInfo(); }).FlatMap([self, uid](const IdentityLookup& lookup) {
    return self->AfterLookup(uid, lookup);
  });
}

Check RealNameClient::AfterLookup(const std::string& uid, const IdentityLookup& lookup) {
  // The same test again, now for a change during the lookup itself. Without it the answer could be
  // stored as the next player's.
  if (HasLeft(uid)) return Check::Just(NotVerified());
  if (lookup.IsOk()) {
    LogInfo("[MT] Get RealNameInfo From Server Success");
    return Check::Just(Accept(lookup.Data));
  }
  LogError("[MT] Get RealNameInfo From Quillmoor Server Failed,{}", lookup.Error.RawMessage);
  // Must come before the skip test below: a player without an identity gets the form even where
  // skipping is allowed, and can skip there.
  if (lookup.Error.StatusCode == status::kNoIdentity) {
    LogInfo("[MT]  Not Found,Strart Set RealNameInfo Observable");
    return StartSetRealNameObservable().ObserveOnMainThread().First().Map(
        [self = shared_from_this(), uid](const Verification& answer) { return self->AfterForm(uid, answer); });
  }
  // Where skipping is allowed, a failed lookup lets the player in with a record that holds only
  // the uid, and no retry dialog appears.
  if (RealNameConfigManager::Instance().IsRealNameSkipAllowed()) return Check::Just(Accept({.Uid = uid}));
  // The exception type matters, because PauseBeforeRetry offers a retry for this one alone.
  return Check::Failed(std::make_exception_ptr(IdentityLookup::ResultException(lookup.Error)));
}

RealNameStatus RealNameClient::AfterForm(const std::string& uid, const Verification& verification) {
  // A failed form ends the check with its own error. It is returned as a value, so it does not set
  // off the lookup's retry.
  if (!verification.IsOk()) {
    LogInfo("[MT] Set RealNameInfo Failed, Error:{}", verification.Error.RawMessage);
    return RealNameStatus::Err(verification.Error);
  }
  // The form may have been open for a long time, so the player is compared once more before
  // anything is stored.
  if (HasLeft(uid)) return NotVerified();
  LogInfo("[MT] Set RealNameInfo Success");
  // A channel vouches without a record, as its source does.
  return Accept(verification.Data.RealNameInfo.value_or(RealNameInfo{}));
}

// Memory is set first, for the running session; what goes into the cache, and what later comes
// back out, is up to the installed source policy.
RealNameStatus RealNameClient::Accept(const RealNameInfo& info) {
  SetRunTimeRealNameInfo(info);
  SetCacheRealNameInfo(info);
  return RealNameStatus::Ok({});
}

}  // namespace quillmoor::realname
