#include <algorithm>
#include <cmath>

#include "quillmoor/kit/config/sdk_config_manager.h"
#include "quillmoor/platform/base/log.h"
#include "quillmoor/platform/base/text.h"
#include "quillmoor/realname/cache/real_name_cache_manager.h"
#include "quillmoor/realname/common/real_name_config_manager.h"
#include "quillmoor/realname/policies/china_anti_addiction_policy.h"
#include "quillmoor/realname/real_name_client.h"
#include "quillmoor/realname/time/real_name_utils.h"
#include "quillmoor/realname/ui/feedback.h"

// The operations of AntiAddictionPolicy_ChinaMainLand on spending: the limits for minors and the month's total.

namespace quillmoor::realname {
namespace {

using PaymentLimit = PaymentLimit_China_2024;

constexpr double kFenPerYuan = 100;
constexpr std::string_view kReportingGameId = "2";

constexpr FailureTexts kAmountTexts{
    .General = {"realname/unknown_error_get_purchased_amount", "获取支付金额失败，未知错误"}, .Timeout = "网络超时"};
constexpr FailureTexts kReportTexts{
    .General = {"realname/unknown_error_upload_purchased_amount", "上报支付金额失败，未知错误"}, .Timeout = "网络超时"};

// These two are filled in before they are looked up, and the limits' text after.
constexpr KnownError kTooYoung{
    status::kTooYoungToPay,
    "Payment limit not found",
    {"antiaddiction/payment_limit_not_enough",
     "根据国家新闻出版署《关于防止未成年人沉迷网络游戏工作的通知》与"
     "《关于进一步严格管理 切实防止未成年人沉迷网络游戏的通知》要求，未满{0}周岁的用户不能充值。"}};
constexpr KnownError kNoBracket{
    status::kNoPaymentBracket,
    "Payment limit not found",
    {"antiaddiction/payment_limit_not_found",
     "根据国家新闻出版署《关于防止未成年人沉迷网络游戏工作的通知》与"
     "《关于进一步严格管理 切实防止未成年人沉迷网络游戏的通知》，未满{0}周岁的用户不能充值。"
     "请合理安排，适度消费。"}};

constexpr std::string_view kLimitsText =
    "根据国家新闻出版署《关于防止未成年人沉迷网络游戏工作的通知》与"
    "《关于进一步严格管理 切实防止未成年人沉迷网络游戏的通知》要求，{0}周岁以上未满{1}周岁的用户，"
    "单次充值金额不得超过{2}元人民币，每月充值金额累计不得超过{3}元人民币。请合理安排，适度消费。";
constexpr KnownError kAboveOnceLimit{
    status::kAboveOnceLimit, "Price exceed once limit", {"antiaddiction/price_exceed_once_limit", kLimitsText}};
constexpr KnownError kAboveMonthlyLimit{status::kAboveMonthlyLimit,
                                        "Price exceed monthly limit",
                                        {"antiaddiction/price_exceed_monthly_limit", kLimitsText}};

// Sums are compared in whole fen, the unit of prices: in binary fractions 189.91 and 10.09 yuan make more than 200.
double FenOf(double yuan) {
  return std::round(yuan * kFenPerYuan);
}

double FenLeftThisMonth(const PaymentLimit& limit, double yuanSpent) {
  return FenOf(limit.MonthlyLimit) - FenOf(yuanSpent);
}

CheckCanPurchase Allow(int statusCode, double remainingAmount = 0) {
  return CheckCanPurchase::Ok({statusCode, remainingAmount});
}

CheckCanPurchase RefuseBelowAge(KnownError reason, unsigned youngestAge) {
  const auto text = Substitute(reason.Text.BuiltIn, youngestAge);
  reason.Text.BuiltIn = text;
  return RefusePurchase(reason.Make());
}

CheckCanPurchase RefuseAboveLimit(const KnownError& reason, const PaymentLimit& limit) {
  auto error = reason.Make();
  error.LocalizationMessage =
      Substitute(error.LocalizationMessage, limit.AgeStart, limit.AgeEnd, limit.OnceLimit, limit.MonthlyLimit);
  return RefusePurchase(std::move(error));
}

// A minor's limits, or the refusal for one who may not pay at all.
services::Result<PaymentLimit, CheckCanPurchase> LimitAt(unsigned age) {
  using Found = services::Result<PaymentLimit, CheckCanPurchase>;
  const auto& limits = RealNameConfigManager::Instance().PaymentLimitChina2024;
  const auto youngestAge = limits.empty() ? 0 : limits.front().AgeEnd;
  if (age < youngestAge) return Found::Err(RefuseBelowAge(kTooYoung, youngestAge));
  const auto limit = std::find_if(limits.rbegin(), limits.rend(),
                                  [age](const PaymentLimit& row) { return row.AgeStart <= age && age < row.AgeEnd; });
  return limit != limits.rend() ? Found::Ok(*limit) : Found::Err(RefuseBelowAge(kNoBracket, youngestAge));
}

}  // namespace

Stream<CheckCanPurchase> AntiAddictionPolicy_ChinaMainLand::CanPurchase(double price, RealNameClient& client) {
  constexpr auto answer = Stream<CheckCanPurchase>::Just;
  const auto player = client.GetCurrentRealNameInfo();
  if (!player) return answer(PurchaseNotVerified());
  const auto age = GetAge(player->BirthDateUnixTime);
  if (IsAdult(age)) return answer(Allow(0, kNoLimit));

  const auto found = LimitAt(age);
  if (!found.IsOk()) return answer(found.Error);
  const auto limit = found.Data;
  if (std::isnan(price) || price > FenOf(limit.OnceLimit)) return answer(RefuseAboveLimit(kAboveOnceLimit, limit));

  const auto uid = player->Uid.value_or("");
  if (const auto spent = CachedMonthTotal(uid); spent && price > FenLeftThisMonth(limit, *spent)) {
    return answer(RefuseAboveLimit(kAboveMonthlyLimit, limit));
  }
  return CheckPurchasedAmountThrottled().FlatMap([=, self = Self(), client = client.shared_from_this()](bool mayAsk) {
    if (mayAsk) return WhileLoading([=] { return self->AskService(price, limit, uid, *client); });
    LogInfo("[AntiAddictionPolicy_ChinaMainLand] GetPurchasedAmountThrottled");
    return answer(Allow(status::kThrottled));
  });
}

void AntiAddictionPolicy_ChinaMainLand::AddFakeCharge(double price, RealNameClient& client) {
  LogInfo("[MT] AntiAddictionPolicy_ChinaMainLand AddFakeCharge, price:{}", price);
  const auto player = client.GetCurrentRealNameInfo();
  if (!player || !std::isfinite(price)) return;
  const auto uid = player->Uid.value_or("");
  const auto total = (price + FenOf(CachedMonthTotal(uid).value_or(0))) / kFenPerYuan;
  UpdateMonthPurchaseAmountCache(uid, total, Now().ToUnixSeconds());
}

Stream<PurchaseReport> AntiAddictionPolicy_ChinaMainLand::UploadPurchasedAmountObservable(RealNameClient& client,
                                                                                          std::int64_t amount) {
  const auto config = kit::SdkConfigManager::gameConfig();
  if (const auto gameId = config ? config->Id.value_or("") : ""; gameId != kReportingGameId) {
    LogError(
        "[MT] AntiAddictionPolicy_ChinaMainLand UploadPurchasedAmountObservable Fail,This game id:{}"
        " is not need to call api UploadPurchasedAmountObservable,plase remove call",
        gameId);
    return Stream<PurchaseReport>::Just(
        PurchaseReport::Err({status::kReportNotSupported, "NotSupportGame", "NotSupportGame"}));
  }
  LogInfo("[MT] AntiAddictionPolicy_ChinaMainLand UploadPurchasedAmount Start, amount:{}", amount);
  return CallService(WithoutReply(client.Client.ChangePurchasedAmountAsync({amount})), kServiceTimeout, kReportTexts,
                     [amount](Unit) {
                       LogInfo("[MT] AntiAddictionPolicy_ChinaMainLand UploadPurchasedAmount Success");
                       return PurchaseReport::Ok({amount});
                     });
}

Stream<MonthAmount> AntiAddictionPolicy_ChinaMainLand::GetPurchasedAmount(RealNameClient& client) {
  return CallService(client.Client.GetPurchasedAmountAsync(), kServiceTimeout, kAmountTexts,
                     [](const GetPurchasedAmountResponse& reply) {
                       LogInfo("[AntiAddictionPolicy_ChinaMainLand] GetPurchasedAmount Success:{}", reply.Amount);
                       return MonthAmount::Ok({FenOf(reply.Amount) / kFenPerYuan});
                     });
}

Stream<bool> AntiAddictionPolicy_ChinaMainLand::CheckPurchasedAmountThrottled() {
  return Stream<Unit>::Just({}).ObserveOnMainThread().Map([self = Self()](Unit) {
    const auto now = Clock::Now();
    if (now < self->_throttledUntil) return false;
    self->_throttledUntil = now + ThrottleDuration;
    return true;
  });
}

void AntiAddictionPolicy_ChinaMainLand::UpdateMonthPurchaseAmountCache(const std::string& uid, double amount,
                                                                       std::int64_t now) const {
  LogInfo("[MT] AntiAddictionPolicy_ChinaMainLand UpdateMonthPurchaseAmountCache, uid:{}, amount:{}, now:{}", uid,
          amount, now);
  auto item = RealNameCacheManager::Instance()
                  .LoadAntiAddictionCacheDataByUid(uid, AntiAddictionCachePath())
                  .value_or(NewItem(uid));
  item.MonthPurchaseAmount = amount;
  item.PurchaseMonthUnix = now;
  SaveItem(item);
}

std::optional<double> AntiAddictionPolicy_ChinaMainLand::CachedMonthTotal(const std::string& uid) const {
  const auto item = GetCacheAntiAddictionCacheDataByUid(uid);
  if (!item || !RealNameUtils::IsUnixTime(item->PurchaseMonthUnix)) return std::nullopt;
  const auto updated = InRegion(item->PurchaseMonthUnix).Reading();
  const auto today = Now().Reading();
  const bool isThisMonth = updated.Year() == today.Year() && updated.Month() == today.Month();
  return isThisMonth ? std::optional(item->MonthPurchaseAmount) : std::nullopt;
}

Stream<CheckCanPurchase> AntiAddictionPolicy_ChinaMainLand::AskService(double price, const PaymentLimit& limit,
                                                                       const std::string& uid, RealNameClient& client) {
  // Dated at the request: an old month's total that arrives after midnight would block the whole new month.
  const auto askedAt = Now().ToUnixSeconds();
  return GetPurchasedAmount(client).Map([=, self = Self()](const MonthAmount& month) {
    if (!month.IsOk()) {
      LogWarning("[AntiAddictionPolicy_ChinaMainLand] GetPurchasedAmount Fail, {}", month.Error.ToString());
      return Allow(status::kAmountUnknown);
    }
    self->UpdateMonthPurchaseAmountCache(uid, month.Data.PurchasedAmount, askedAt);
    const auto left = FenLeftThisMonth(limit, month.Data.PurchasedAmount);
    return price > left ? RefuseAboveLimit(kAboveMonthlyLimit, limit) : Allow(0, left / kFenPerYuan);
  });
}

}  // namespace quillmoor::realname
