#pragma once

#include <memory>
#include <string>

#include "quillmoor/platform/base/date_time.h"
#include "quillmoor/realname/anti_addiction_policy.h"

namespace quillmoor::realname {

// Decides whether the player may play and pay, by the policy that the distro gives the session's login type, and shows
// the notice when that asks for it. Main thread only. Every stream yields one result; prices are in hundredths of a
// yuan. Before the first `CheckStatus` every check answers `status::kNotVerified`, and nothing is reported or recorded.
class AntiAddictionClient : public std::enable_shared_from_this<AntiAddictionClient> {
 public:
  // The new client becomes the purchase check of RealNameStateManager, which keeps it until a newer one is made.
  static std::shared_ptr<AntiAddictionClient> Create(std::shared_ptr<RealNameClient> realNameClient);

  // Starts at the call.
  // The check after a passed real-name check. It installs a new policy, and starts the poller when that asks for it.
  // Throws when the configuration has no row for the login type. A check that a newer one overtakes gives the newer
  // one's answer.
  Stream<AntiAddictionStatus> CheckStatus(Instant serverTime);

  // Also lets the policy switch the gateway.
  void SetAntiAddictionPolicy(std::shared_ptr<AntiAddictionPolicy> policy, bool isForce = false,
                              const std::string& url = "");

  // Starts at the call.
  Stream<CheckCanPlay> CanPlay(RealNameClient& client, AntiAddictionClient& antiAddiction);
  // Starts at the call.
  Stream<CheckCanPlay> CanPlayWithUI(RealNameClient& client, AntiAddictionClient& antiAddiction);
  // Starts at the call. Under the China policy a minor's check starts for each subscriber.
  Stream<CheckCanPlay> CanPlayCallFromLogin(RealNameClient& client);

  // Starts at the call. Under the China policy it starts for each subscriber.
  // Shows the notice and starts the poller as `CheckStatus` does.
  Stream<CheckCanPlay> CanPlayNoStrict(RealNameClient& client);

  // Starts at the call. Under the China policy a check that must ask the service starts for each subscriber.
  Stream<CheckCanPurchase> CanPurchase(double price);
  // Starts at the call. Under the China policy a check that must ask the service starts for each subscriber.
  Stream<CheckCanPurchase> CanPurchaseWithUI(double price);
  void AddFakeCharge(double price);
  // Starts at the call.
  Stream<PurchaseReport> UploadPurchasedAmountObservable(RealNameClient& client, std::int64_t amount);

  // The current play-time record. Times are in Unix seconds.
  void StartNewPlayTimeRecord(std::int64_t start);
  void UpdateGameTimeCache();
  void RemoveTargetStartTimeGameTimeCache(std::int64_t targetStart);

  // Gives the current record another start for the same moment of the real-time clock, and extends it up to now.
  void MovePlayTimeRecord(std::int64_t newStart);

  void UploadGameTime(RealNameClient& client);
  void UploadLoginInfo(RealNameClient& client);
  void HeartBeat();
  // Starts at the call.
  Stream<GameTime> GetGameTimeObservable(RealNameClient& client);
  // Callers use this spelling: keep it.
  std::int64_t GetCaculatedDayGameTime();

  // What is owed even when anti-addiction is off: Vietnam's login history.
  void AdditionalOperations();

  // Null until the first check.
  // Callers use this spelling: keep it.
  std::shared_ptr<AntiAddictionPolicy> CurrenAntiAddictionPolicy;
  bool IsForceAntiAddictionPolicy = false;

  // When the current play-time record began, by the server's clock and by the real-time clock.
  std::int64_t StartUnixTime = 0;
  Duration StartRealtimeSinceStartup{};

  // The day's seconds of play that the service knew at the last `CheckStatus`; 0 when it did not say.
  std::int64_t GetGameTimeFromServer = 0;

 private:
  explicit AntiAddictionClient(std::shared_ptr<RealNameClient> realNameClient);

  AntiAddictionStatus PassUnchecked();
  Task<AntiAddictionStatus> CheckWithCurrentPolicy();
  void ActOn(const CheckCanPlay& check);
  std::optional<std::string> RecordOwner() const;

  std::shared_ptr<RealNameClient> _realNameClient;
  int _checksStarted = 0;
  Task<AntiAddictionStatus> _latestCheck;
};

}  // namespace quillmoor::realname
