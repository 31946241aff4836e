#pragma once

#include "quillmoor/realname/calendar/holiday_calendar.h"
#include "quillmoor/realname/policies/regional_policies.h"

namespace quillmoor::realname {

struct PaymentLimit_China_2024;

// China mainland's rules for minors: play only from 20:00 to 20:59:59 on Fridays, weekends and holidays, and pay only
// within the limits of their age. Adults are not limited, and no play-time records are kept. Main thread only.
class AntiAddictionPolicy_ChinaMainLand final : public RegionalAntiAddictionPolicy {
 public:
  // The service is asked for the month's amount at most once in this time.
  static constexpr Duration ThrottleDuration = std::chrono::seconds(10);

  // The `RemainingAmount` of an adult.
  static constexpr double kNoLimit = -100;

  AntiAddictionPolicy_ChinaMainLand() : RegionalAntiAddictionPolicy(Region::ChinaMainland) {}

  // In china_play_time.cpp.
  // Starts at the call.
  Stream<CheckCanPlay> CanPlay(RealNameClient& client, AntiAddictionClient& antiAddiction) override;
  // Starts for each subscriber. An adult's answer is taken at the call.
  // A minor's check first waits up to 3 s for a fresh calendar.
  Stream<CheckCanPlay> CanPlayCallFromLogin(RealNameClient& client, AntiAddictionClient& antiAddiction) override;
  // Starts for each subscriber.
  Stream<CheckCanPlay> CanPlayNoStrict(RealNameClient& client, AntiAddictionClient& antiAddiction) override;

  void HeartBeat(RealNameClient& client, const std::string& uid, const std::string& deviceId) override;
  void UploadGameTime(RealNameClient& client) override;
  void UploadLoginInfo(RealNameClient& client) override;
  // Starts at the call.
  Stream<GameTime> GetGameTimeObservable(RealNameClient& client) override;
  std::int64_t GetCaculatedDayGameTime(const std::string&, std::int64_t serverSeconds) override {
    return serverSeconds;
  }
  void RemoveTargetStartTimeGameTimeCache(const std::string&, std::int64_t) override {}
  void UpdateGameTimeCache(const std::string&, std::int64_t, std::int64_t, bool) override {}

  // Starts for each subscriber, and then runs to its end. The cached calendar starts merging at the call, on a worker,
  // and the download waits for it.
  static Stream<CalendarSync> SyncNetHolidayConfig(RealNameClient& client);

  // In china_purchase_limits.cpp.
  // Starts for each subscriber. An answer that needs no service is taken at the call.
  // A purchase within the limits known here is allowed when the service is throttled or fails.
  Stream<CheckCanPurchase> CanPurchase(double price, RealNameClient& client) override;
  void AddFakeCharge(double price, RealNameClient& client) override;
  // Starts at the call.
  Stream<PurchaseReport> UploadPurchasedAmountObservable(RealNameClient& client, std::int64_t amount) override;
  // Starts at the call.
  static Stream<MonthAmount> GetPurchasedAmount(RealNameClient& client);

  // Starts for each subscriber.
  // True when the service may be asked now, which then throttles the checks that follow.
  Stream<bool> CheckPurchasedAmountThrottled();

  // `amount` is the whole month's, in yuan.
  void UpdateMonthPurchaseAmountCache(const std::string& uid, double amount, std::int64_t now) const;

 private:
  // In china_play_time.cpp.
  std::shared_ptr<AntiAddictionPolicy_ChinaMainLand> Self();
  // Absent for a minor whose answer depends on the day and the hour.
  std::optional<CheckCanPlay> JudgeByAge(const RealNameClient& client, bool strict) const;
  CheckCanPlay Judge(const RealNameClient& client, bool strict) const;

  // In china_purchase_limits.cpp.
  // In yuan; absent unless the cached total is this month's.
  std::optional<double> CachedMonthTotal(const std::string& uid) const;
  // Starts at the call.
  Stream<CheckCanPurchase> AskService(double price, const PaymentLimit_China_2024& limit, const std::string& uid,
                                      RealNameClient& client);

  Duration _throttledUntil = Duration::min();
};

}  // namespace quillmoor::realname
