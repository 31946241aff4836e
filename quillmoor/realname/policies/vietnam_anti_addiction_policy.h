#pragma once

#include <vector>

#include "quillmoor/realname/policies/regional_policies.h"

namespace quillmoor::realname {

// Vietnam's rules: nobody under 18 plays, and everybody else for at most 180 minutes a day, with a notice at 150.
// Purchases are not limited. Each period of play is a local record, whose seconds are reported to the service. One
// object serves one login check. Main thread only.
class AntiAddictionPolicy_Vietnam final : public RegionalAntiAddictionPolicy {
 public:
  AntiAddictionPolicy_Vietnam() : RegionalAntiAddictionPolicy(Region::Vietnam) {}

  // Starts at the call.
  Stream<CheckCanPlay> CanPlay(RealNameClient& client, AntiAddictionClient& antiAddiction) override;
  // Starts at the call.
  // Lets the notice at 150 minutes appear again.
  Stream<CheckCanPlay> CanPlayCallFromLogin(RealNameClient& client, AntiAddictionClient& antiAddiction) override;
  // Starts at the call.
  Stream<CheckCanPlay> CanPlayNoStrict(RealNameClient& client, AntiAddictionClient& antiAddiction) override;

  // Starts at the call.
  Stream<GameTime> GetGameTimeObservable(RealNameClient& client) override;
  // `serverSeconds` counts only on the day of the login check. Without it the records alone tell the day.
  std::int64_t GetCaculatedDayGameTime(const std::string& uid, std::int64_t serverSeconds) override;

  void UpdateGameTimeCache(const std::string& uid, std::int64_t start, std::int64_t now, bool isEnd) override;
  void RemoveTargetStartTimeGameTimeCache(const std::string& uid, std::int64_t targetStart) override;
  void MoveGameTimeCache(const std::string& uid, std::int64_t oldStart, std::int64_t newStart) override;

  // Saves the item under its own `Uid`, without the records that start in the future or over seven days ago.
  void SetCacheAntiAddictionDataByUid(const std::string& uid, AntiAddictionCacheDataItem item) const;

  // Reports what is unreported of the records that began today or yesterday. What fails goes with the next report.
  void UploadGameTime(RealNameClient& client) override;
  void UploadLoginInfo(RealNameClient& client) override;
  void HeartBeat(RealNameClient& client, const std::string& uid, const std::string& deviceId) override;

  // Starts at the call.
  Stream<CheckCanPurchase> CanPurchase(double price, RealNameClient& client) override;
  // Starts at the call.
  Stream<PurchaseReport> UploadPurchasedAmountObservable(RealNameClient& client, std::int64_t amount) override;
  void AddFakeCharge(double price, RealNameClient& client) override;

  // The text up to its API level, and at most 30 UTF-16 units of that.
  static std::string GetCleanOSInfo(std::optional<std::string_view> operatingSystem);

 private:
  // The records that a request reports, as they were when it left.
  struct Report {
    std::string Uid;
    std::vector<AntiAddictionPlaytimeRecord> Records;
  };

  CheckCanPlay Judge(const RealNameClient& client, AntiAddictionClient& antiAddiction);

  // A day is known by the Unix seconds of its start in Vietnam.
  std::int64_t Today() const;
  std::int64_t LoginDay();

  AntiAddictionCacheDataItem ItemToUpdate(const std::string& uid) const;
  Report Unreported(const std::string& uid) const;
  static Task<> Conclude(std::shared_ptr<AntiAddictionPolicy_Vietnam> self, std::shared_ptr<Report> report,
                         Task<> call);
  void MarkReported(const Report& report);

  bool _hasNoticedVn150 = false;
  std::optional<std::int64_t> _loginDay;
  // The seconds of the login's day that the service has learnt of since it gave its total.
  std::int64_t _reportedSinceLogin = 0;
  std::vector<std::weak_ptr<Report>> _reportsUnderWay;
};

}  // namespace quillmoor::realname
