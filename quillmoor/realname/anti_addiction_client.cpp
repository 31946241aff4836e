/*
 * Hands questions about play, payment and play time to the current policy. CheckStatus installs
 * that policy and then uses it to report the login, open a play-time record, fetch the day's total
 * and ask whether play is allowed; ActOn turns the answer into polling and a notice. The check
 * waits twice on the way, so a running number and the user id tell it on waking whether its answer
 * still counts.
 */
#include "quillmoor/realname/anti_addiction_client.h"

#include "quillmoor/platform/base/log.h"
#include "quillmoor/platform/engine/app.h"
#include "quillmoor/realname/anti_addiction_poller.h"
#include "quillmoor/realname/common/real_name_config_manager.h"
#include "quillmoor/realname/real_name_client.h"
#include "quillmoor/realname/time/real_name_utils.h"
#include "quillmoor/realname/time/server_time_poller.h"
#include "quillmoor/realname/ui/anti_addiction_view.h"
#include "quillmoor/realname/unlimited_policies.h"
#include "quillmoor/services/core/sdk_context.h"

namespace quillmoor::realname {
namespace {

constexpr Duration kGameTimeWait = std::chrono::seconds(3);

AntiAddictionStatus Passed(std::string rawMessage) {
  return AntiAddictionStatus::Ok({std::move(rawMessage), Localized("realname/anti_addiction_pass", "防沉迷检查通过")});
}

Stream<CheckCanPlay> NotVerified() {
  return Stream<CheckCanPlay>::Just(PlayNotVerified(RealNameConfigManager::Instance().IsStrictAntiAddictionEnabled()));
}

// A pass can carry a notice as well as a refusal can, so both sides are read.
void ShowNoticeIfAsked(const CheckCanPlay& check) {
  const auto show = [](const auto& answer) {
    if (answer.NeedShowAntiAddictionPopUp) AntiAddictionView::Show(answer.LocalizationMessage, answer.JustNotice);
  };
  check.IsOk() ? show(check.Data) : show(check.Error);
}

// 0 when the service fails or takes too long.
Task<std::int64_t> SecondsPlayedToday(Stream<GameTime> fetch) {
  try {
    // Unwrap throws when the answer is an error, so a refusal by the service and a timeout end in
    // the same catch.
    const auto fetched = (co_await fetch.Timeout(kGameTimeWait).ToTask()).Unwrap().Time;
    LogInfo("[MT] Get GameTime From Server Success:{}", fetched);
    co_return fetched;
  } catch (const Error& error) {
    LogWarning("[MT] Get GameTime From Server Failed, {}", error.what());
    co_return 0;
  }
}

}  // namespace

std::shared_ptr<AntiAddictionClient> AntiAddictionClient::Create(std::shared_ptr<RealNameClient> realNameClient) {
  App::RequireMainThread("AntiAddictionClient::Create");
  // The constructor is private, which rules out make_shared.
  const std::shared_ptr<AntiAddictionClient> client(new AntiAddictionClient(std::move(realNameClient)));
  accounts::RealNameStateManager::Instance().SetCanPurchaseFunc([client](double price) {
    // The game's purchase flow may ask from any thread.
    const auto check = [client, price] { return client->CanPurchaseWithUI(price); };
    // Off the main thread nothing runs until someone subscribes, and then it runs on the main
    // thread; on it the check starts at once.
    return IsMainThread() ? check() : Stream<CheckCanPurchase>::Defer(check).SubscribeOnMainThread();
  });
  return client;
}

AntiAddictionClient::AntiAddictionClient(std::shared_ptr<RealNameClient> realNameClient)
    : _realNameClient(std::move(realNameClient)) {
  // Tests the member, since the parameter has already been moved from.
  if (!_realNameClient) throw Error(ErrorKind::MissingArgument, "realNameClient");
}

Stream<AntiAddictionStatus> AntiAddictionClient::CheckStatus(Instant serverTime) {
  LogInfo("[MT] Begin AntiAddiction Detect");
  const auto& config = RealNameConfigManager::Instance();
  if (config.IsAntiAddictionEnabled()) {
    // Throws before the counter and _latestCheck change, so a check still running stays the
    // latest. The upload and the record below need this policy in place, as both do nothing
    // without one.
    SetAntiAddictionPolicy(config.GetAntiAddictionPolicy(CurrentLoginType()));
    UploadLoginInfo(*_realNameClient);
    StartNewPlayTimeRecord(serverTime.ToUnixSeconds());
    // Raised before the check begins, because the check copies the number and compares it later.
    ++_checksStarted;
    _latestCheck = CheckWithCurrentPolicy();
  } else {
    // Counts as a check too, so that one still waiting finds itself overtaken and gives this pass
    // as its answer.
    ++_checksStarted;
    _latestCheck = CompletedTask(PassUnchecked());
  }
  return Stream<AntiAddictionStatus>::FromTask(_latestCheck);
}

void AntiAddictionClient::SetAntiAddictionPolicy(std::shared_ptr<AntiAddictionPolicy> policy, bool isForce,
                                                 const std::string& url) {
  if (!policy) throw Error(ErrorKind::MissingArgument, "policy");
  IsForceAntiAddictionPolicy = isForce;
  CurrenAntiAddictionPolicy = std::move(policy);
  CurrenAntiAddictionPolicy->SwitchGatewayUrl(*_realNameClient, url);
}

Stream<CheckCanPlay> AntiAddictionClient::CanPlay(RealNameClient& client, AntiAddictionClient& antiAddiction) {
  return CurrenAntiAddictionPolicy ? CurrenAntiAddictionPolicy->CanPlay(client, antiAddiction) : NotVerified();
}

Stream<CheckCanPlay> AntiAddictionClient::CanPlayWithUI(RealNameClient& client, AntiAddictionClient& antiAddiction) {
  // Shows the notice but leaves the poller alone, unlike CanPlayNoStrict.
  return CanPlay(client, antiAddiction).ObserveOnMainThread().Do([](const CheckCanPlay& check) {
    if (check.IsOk()) {
      LogInfo("[MT] Can play, NeedShowAntiAddictionPopUp:{}, NeedAntiAddictionPoller:{}, JustNotice:{}",
              check.Data.NeedShowAntiAddictionPopUp, check.Data.NeedAntiAddictionPoller, check.Data.JustNotice);
    }
    ShowNoticeIfAsked(check);
  });
}

Stream<CheckCanPlay> AntiAddictionClient::CanPlayCallFromLogin(RealNameClient& client) {
  return CurrenAntiAddictionPolicy ? CurrenAntiAddictionPolicy->CanPlayCallFromLogin(client, *this) : NotVerified();
}

Stream<CheckCanPlay> AntiAddictionClient::CanPlayNoStrict(RealNameClient& client) {
  if (!CurrenAntiAddictionPolicy || !client.IsVerified()) return NotVerified();
  // The stream holds the client through self, so ActOn has a live object however late the answer
  // comes.
  return CurrenAntiAddictionPolicy->CanPlayNoStrict(client, *this)
      .ObserveOnMainThread()
      .Do([self = shared_from_this()](const CheckCanPlay& check) { self->ActOn(check); });
}

Stream<CheckCanPurchase> AntiAddictionClient::CanPurchase(double price) {
  if (!CurrenAntiAddictionPolicy) return Stream<CheckCanPurchase>::Just(PurchaseNotVerified());
  return CurrenAntiAddictionPolicy->CanPurchase(price, *_realNameClient);
}

Stream<CheckCanPurchase> AntiAddictionClient::CanPurchaseWithUI(double price) {
  return CanPurchase(price).ObserveOnMainThread().Do([](const CheckCanPurchase& check) {
    if (check.IsOk()) return;
    LogInfo("[MT] Can not purchase,Show");
    // True stands where ShowNoticeIfAsked passes JustNotice, whatever the policy's refusal says.
    AntiAddictionView::Show(check.Error.LocalizationMessage, true);
  });
}

void AntiAddictionClient::AddFakeCharge(double price) {
  if (CurrenAntiAddictionPolicy) CurrenAntiAddictionPolicy->AddFakeCharge(price, *_realNameClient);
}

Stream<PurchaseReport> AntiAddictionClient::UploadPurchasedAmountObservable(RealNameClient& client,
                                                                            std::int64_t amount) {
  if (!CurrenAntiAddictionPolicy) return Stream<PurchaseReport>::Just(PurchaseReport::Err(kNotVerified.Make()));
  return CurrenAntiAddictionPolicy->UploadPurchasedAmountObservable(client, amount);
}

void AntiAddictionClient::StartNewPlayTimeRecord(std::int64_t start) {
  StartRealtimeSinceStartup = RealNameUtils::RealTime();
  StartUnixTime = start;
  // RecordOwner is empty without a policy, so a value also proves that the policy pointer is set.
  // The record begins with no length, from start to start.
  if (const auto uid = RecordOwner()) CurrenAntiAddictionPolicy->UpdateGameTimeCache(*uid, start, start, false);
}

void AntiAddictionClient::UpdateGameTimeCache() {
  const auto now = ServerTimePoller::Instance().GetCurrentTime().ToUnixSeconds();
  if (const auto uid = RecordOwner()) CurrenAntiAddictionPolicy->UpdateGameTimeCache(*uid, StartUnixTime, now, false);
}

void AntiAddictionClient::RemoveTargetStartTimeGameTimeCache(std::int64_t targetStart) {
  if (const auto uid = RecordOwner()) CurrenAntiAddictionPolicy->RemoveTargetStartTimeGameTimeCache(*uid, targetStart);
}

void AntiAddictionClient::MovePlayTimeRecord(std::int64_t newStart) {
  // The new start is stored first, because UpdateGameTimeCache reads StartUnixTime, while the
  // policy needs the old one to find the record. Moved from 1000 to 1121 with the server at 1321,
  // the record becomes 1121..1321. StartRealtimeSinceStartup stays as it was.
  const auto oldStart = std::exchange(StartUnixTime, newStart);
  if (const auto uid = RecordOwner()) CurrenAntiAddictionPolicy->MoveGameTimeCache(*uid, oldStart, newStart);
  UpdateGameTimeCache();
}

void AntiAddictionClient::UploadGameTime(RealNameClient& client) {
  if (CurrenAntiAddictionPolicy) CurrenAntiAddictionPolicy->UploadGameTime(client);
}

void AntiAddictionClient::UploadLoginInfo(RealNameClient& client) {
  if (CurrenAntiAddictionPolicy) CurrenAntiAddictionPolicy->UploadLoginInfo(client);
}

void AntiAddictionClient::HeartBeat() {
  const auto uid = CurrentUserId();
  if (!CurrenAntiAddictionPolicy || !uid) return;
  CurrenAntiAddictionPolicy->HeartBeat(*_realNameClient, *uid, services::NativeAdapter::GetUniqueId());
}

Stream<GameTime> AntiAddictionClient::GetGameTimeObservable(RealNameClient& client) {
  if (!CurrenAntiAddictionPolicy) return Stream<GameTime>::Just(GameTime::Err(kNotVerified.Make()));
  return CurrenAntiAddictionPolicy->GetGameTimeObservable(client);
}

std::int64_t AntiAddictionClient::GetCaculatedDayGameTime() {
  if (!CurrenAntiAddictionPolicy) return GetGameTimeFromServer;
  return CurrenAntiAddictionPolicy->GetCaculatedDayGameTime(CurrentUserId().value_or(""), GetGameTimeFromServer);
}

void AntiAddictionClient::AdditionalOperations() {
  const auto& config = RealNameConfigManager::Instance();
  // The permissive lookup gives nothing for a login type without a row, where
  // GetAntiAddictionPolicy would throw.
  const auto row = config.GetAntiAddictionPolicyPermissive(CurrentLoginType());
  if (!row) return LogInfo("[MT] AntiAddiction AdditionalOperations Not Need");
  if (row->antiAddictionCheckPolicy != kit::AntiAddictionCheckPolicy::QuillmoorVietnam) return;
  const auto vietnam = config.GetAntiAddictionPolicy(row->loginSdkType);
  // This policy serves one upload and is not installed as the current one; the gateway is switched
  // before that upload.
  vietnam->SwitchGatewayUrl(*_realNameClient, "");
  vietnam->UploadLoginInfo(*_realNameClient);
}

AntiAddictionStatus AntiAddictionClient::PassUnchecked() {
  AdditionalOperations();
  AntiAddictionPoller::Instance().PausePolling();
  // Comes after AdditionalOperations, so that this policy and not Vietnam's is the last one asked
  // about the gateway. Later purchases are judged by it too.
  SetAntiAddictionPolicy(std::make_shared<AntiAddictionPolicy_NoLimit>());
  return Passed("AntiAddiction Is Not Open,Default Pass AntiAddiction Detect");
}

Task<AntiAddictionStatus> AntiAddictionClient::CheckWithCurrentPolicy() {
  // Keeps the client alive across the waits; the lambdas below hold only a bare this.
  const auto self = shared_from_this();
  const auto isStale = [this, number = _checksStarted, uid = CurrentUserId()] {
    // Either a newer check or a change of user, such as a logout, makes the answer void.
    return number != _checksStarted || uid != CurrentUserId();
  };
  // Whoever asked then is told about the session as it is now.
  const auto currentAnswer = [this, number = _checksStarted] {
    // A newer check's task is handed on, and it may itself hand on to a later one. When only the
    // user has changed, the answer is not verified.
    return number != _checksStarted ? _latestCheck : CompletedTask(AntiAddictionStatus::Err(kNotVerified.Make()));
  };

  // The poller may run while the service is asked, and the last check's total is not this one's.
  GetGameTimeFromServer = 0;
  const auto played = co_await OnMainThread(SecondsPlayedToday(GetGameTimeObservable(*_realNameClient)));
  // Comes before the assignment, or a late total would overwrite the one a newer check has set.
  if (isStale()) co_return co_await currentAnswer();
  GetGameTimeFromServer = played;

  const auto check = co_await OnMainThread(CanPlayCallFromLogin(*_realNameClient).ToTask());
  // The player may have left during the second wait too, and ActOn would then start the poller for
  // nobody.
  if (isStale()) co_return co_await currentAnswer();
  ActOn(check);
  co_return check.IsOk() ? Passed("AntiAddiction Check Success") : AntiAddictionStatus::Err(check.Error);
}

void AntiAddictionClient::ActOn(const CheckCanPlay& check) {
  // This refusal can ask for the poller, but without a verified player nothing is started or
  // shown.
  if (!check.IsOk() && check.Error.StatusCode == status::kNotVerified) return;
  // Before the notice, whose listeners may log the player out and so pause the poller.
  if (check.IsOk() ? check.Data.NeedAntiAddictionPoller : check.Error.NeedAntiAddictionPoller) {
    AntiAddictionPoller::Instance().StartPolling(_realNameClient, shared_from_this());
  }
  ShowNoticeIfAsked(check);
}

std::optional<std::string> AntiAddictionClient::RecordOwner() const {
  const auto player = _realNameClient->GetCurrentRealNameInfo();
  // A player without a Uid still counts as an owner.
  return CurrenAntiAddictionPolicy && player ? std::optional(player->Uid.value_or("")) : std::nullopt;
}

}  // namespace quillmoor::realname
