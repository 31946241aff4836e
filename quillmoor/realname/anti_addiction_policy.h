#pragma once

#include <memory>
#include <string>

#include "quillmoor/platform/async/stream.h"
#include "quillmoor/realname/common/anti_addiction_records.h"

namespace quillmoor::realname {

class AntiAddictionClient;
class RealNameClient;

// One region's or channel's rules on play time and spending. Each login check replaces the policy while its requests
// may still be in flight, so these hold it through `shared_from_this`. Main thread only. Every stream yields one
// result.
//
// Prices are in hundredths of a yuan, and times in Unix seconds of the server's clock. A check that needs the player's
// real-name record and finds none answers `PlayNotVerified` or `PurchaseNotVerified`.
class AntiAddictionPolicy : public std::enable_shared_from_this<AntiAddictionPolicy> {
 public:
  virtual ~AntiAddictionPolicy() = default;

  // Points the client's identity-check service at this policy's gateway, or at `url` unless that is empty.
  virtual void SwitchGatewayUrl(RealNameClient& client, const std::string& url) = 0;

  // Each policy says when it starts.
  virtual Stream<CheckCanPurchase> CanPurchase(double price, RealNameClient& client) = 0;

  // Starts at the call. The poller's check.
  virtual Stream<CheckCanPlay> CanPlay(RealNameClient& client, AntiAddictionClient& antiAddiction) = 0;
  // The check right after login, and the game's own, whose flags follow the strict switch. Each policy says when they
  // start.
  virtual Stream<CheckCanPlay> CanPlayCallFromLogin(RealNameClient& client, AntiAddictionClient& antiAddiction) = 0;
  virtual Stream<CheckCanPlay> CanPlayNoStrict(RealNameClient& client, AntiAddictionClient& antiAddiction) = 0;

  virtual void RemoveTargetStartTimeGameTimeCache(const std::string& uid, std::int64_t targetStart) = 0;

  // Creates the play-time record of that start, or extends it, up to `now`.
  virtual void UpdateGameTimeCache(const std::string& uid, std::int64_t start, std::int64_t now, bool isEnd) = 0;

  // Replaces the record whose start proved wrong with an empty one at `newStart`. A policy that reports play time
  // overrides this to carry `HasReportedTimes` over, or those seconds would be reported twice.
  virtual void MoveGameTimeCache(const std::string& uid, std::int64_t oldStart, std::int64_t newStart) {
    RemoveTargetStartTimeGameTimeCache(uid, oldStart);
    UpdateGameTimeCache(uid, newStart, newStart, false);
  }

  // These two and `UploadLoginInfo` finish by themselves.
  virtual void HeartBeat(RealNameClient& client, const std::string& uid, const std::string& deviceId) = 0;
  virtual void UploadGameTime(RealNameClient& client) = 0;

  // Starts at the call.
  virtual Stream<GameTime> GetGameTimeObservable(RealNameClient& client) = 0;

  // Today's seconds of play: those that the service knew at login, plus what the local records add.
  // Callers use this spelling: keep it.
  virtual std::int64_t GetCaculatedDayGameTime(const std::string& uid, std::int64_t serverSeconds) = 0;

  virtual void UploadLoginInfo(RealNameClient& client) = 0;

  // Starts at the call.
  virtual Stream<PurchaseReport> UploadPurchasedAmountObservable(RealNameClient& client, std::int64_t amount) = 0;

  // Counts a purchase on this device only.
  virtual void AddFakeCharge(double price, RealNameClient& client) = 0;
};

}  // namespace quillmoor::realname
