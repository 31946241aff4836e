#include "quillmoor/realname/policies/regional_policies.h"

#include <tuple>

#include "quillmoor/platform/base/log.h"
#include "quillmoor/platform/base/text.h"
#include "quillmoor/realname/cache/real_name_cache_manager.h"
#include "quillmoor/realname/common/real_name_config_manager.h"
#include "quillmoor/realname/real_name_client.h"
#include "quillmoor/realname/time/real_name_utils.h"
#include "quillmoor/realname/time/server_time_poller.h"
#include "quillmoor/realname/ui/feedback.h"

namespace quillmoor::realname {
namespace {

struct RegionFacts {
  std::chrono::hours Offset;
  std::string_view AntiAddictionTag;
  std::string_view RealNameTag;
  std::string_view IncompatibleCacheNote;
};

RegionFacts FactsOf(Region region) {
  return region == Region::Vietnam
             ? RegionFacts{kVietnamOffset, "Vietnam", "Vietnam", ""}
             : RegionFacts{kChinaOffset, "ChinaMainLand", "QuillmoorServer", "; it will be removed."};
}

bool HasExpired(const RealNameCacheDataItem& item) {
  if (!RealNameUtils::IsUnixTime(item.LastUpdateTime)) return true;
  const auto updated = Instant::FromUnixSeconds(item.LastUpdateTime);
  LogInfo("[MT] Get RealNameInfo From Cache,  Lastest Update Time:{0}", updated.ToString());
  const bool expired = RealNameUtils::IsExpired(ServerTimePoller::Instance().GetCurrentTime(), updated,
                                                RealNameConfigManager::Instance().GetRealNameCacheDays());
  LogInfo("[MT] Get RealNameInfo From Cache , Is Expried:{0}", expired);
  return expired;
}

// Whether the verification is one to pass on.
bool Announce(const Verification& verification, const std::string& idCardNumber,
              const std::function<void()>& closeForm) {
  if (!verification.IsOk()) {
    // The service may quote what it refused.
    LogError("[MT] Set ReanName Info Failure,Error:{}", ReplaceAll(verification.Error.RawMessage, idCardNumber, "***"));
    ShowToast(verification.Error.LocalizationMessage);
    return false;
  }
  LogInfo("[MT] Set RealName Info Success");
  closeForm();
  ShowToast(verification.Data.LocalizationMessage.value_or(""));
  return true;
}

}  // namespace

void RegionalAntiAddictionPolicy::SwitchGatewayUrl(RealNameClient& client, const std::string& url) {
  SwitchGateway(client.Client, _region, url);
}

std::string RegionalAntiAddictionPolicy::Tag() const {
  return std::string(FactsOf(_region).AntiAddictionTag);
}

std::string RegionalAntiAddictionPolicy::AntiAddictionCachePath() const {
  return RealNameCacheManager::PathOf("AntiAddiction", "Cache_" + Tag());
}

unsigned RegionalAntiAddictionPolicy::GetAge(std::int64_t birth) const {
  const auto now = Now();
  if (!RealNameUtils::IsUnixTime(birth) || birth > now.ToUnixSeconds()) return 0;
  const auto born = InRegion(birth).Reading();
  const auto today = now.Reading();
  const bool isBeforeBirthday = std::tuple(today.Month(), today.Day()) < std::tuple(born.Month(), born.Day());
  return static_cast<unsigned>(today.Year() - born.Year() - (isBeforeBirthday ? 1 : 0));
}

std::optional<AntiAddictionCacheDataItem> RegionalAntiAddictionPolicy::GetCacheAntiAddictionCacheDataByUid(
    const std::string& uid) const {
  const auto log = [this](std::string_view outcome, std::string_view more = "") {
    LogInfo("[MT] AntiAddictionPolicy_{} GetCacheAntiAddictionCacheDataByUid {}{}", Tag(), outcome, more);
  };
  auto item = RealNameCacheManager::Instance().LoadAntiAddictionCacheDataByUid(uid, AntiAddictionCachePath());
  if (!item) {
    log("fail cacheData is null");
  } else if (!IsCompatibleCacheVersion(item->Version)) {
    log("Failed,This is an incompatible real-name cache", FactsOf(_region).IncompatibleCacheNote);
    item.reset();
  } else {
    log("Success, uid:", uid);
  }
  return item;
}

Instant RegionalAntiAddictionPolicy::Now() const {
  return ServerTimePoller::Instance().GetCurrentTime().ToOffset(FactsOf(_region).Offset);
}

Instant RegionalAntiAddictionPolicy::InRegion(std::int64_t unixSeconds) const {
  return Instant::FromUnixSeconds(unixSeconds).ToOffset(FactsOf(_region).Offset);
}

AntiAddictionCacheDataItem RegionalAntiAddictionPolicy::NewItem(const std::string& uid) const {
  return {.Version = std::to_string(kCacheVersion), .Tag = Tag(), .Uid = uid};
}

void RegionalAntiAddictionPolicy::SaveItem(const AntiAddictionCacheDataItem& item) const {
  LogFailureOf([&] { RealNameCacheManager::Instance().SaveAntiAddictionCacheData(item, AntiAddictionCachePath()); });
}

void RegionalRealNameInfoSourcePolicy::SwitchGatewayUrl(RealNameClient& client, const std::string& url) {
  SwitchGateway(client.Client, _region, url);
}

std::string RegionalRealNameInfoSourcePolicy::Tag() const {
  return std::string(FactsOf(_region).RealNameTag);
}

std::string RegionalRealNameInfoSourcePolicy::RealNameCachePath() const {
  return RealNameCacheManager::PathOf("RealName", "Cache_" + Tag());
}

std::optional<RealNameInfo> RegionalRealNameInfoSourcePolicy::LoadCached(const std::string& uid,
                                                                         bool useExpired) const {
  const auto miss = [this](std::string_view reason) {
    LogInfo("[MT] RealNameInfoSourcePolicy_{} GetCachedRealNameInfo {}", Tag(), reason);
    return std::nullopt;
  };
  const auto item = RealNameCacheManager::Instance().LoadRealNameCacheDataByUid(uid, RealNameCachePath());
  if (!item) return miss("cacheData is null");
  if (!IsCompatibleCacheVersion(item->Version)) return miss("Failed,This is an incompatible real-name cache");
  if (HasExpired(*item) && !useExpired) return miss("Failed,Cache is expired.");
  return RealNameInfo{.Uid = item->Uid,
                      .Name = item->Name,
                      .IdCardNumber = item->IdCardNumber,
                      .BirthDateUnixTime = item->BirthDay,
                      .DataFrom = item->DataFrom,
                      .Extra = item->Extra};
}

void RegionalRealNameInfoSourcePolicy::SaveCached(const RealNameInfo& info) const {
  if (!info.Uid) return;
  const RealNameCacheDataItem item{.IdCardNumber = info.IdCardNumber,
                                   .Version = std::to_string(kCacheVersion),
                                   .Tag = Tag(),
                                   .DataFrom = info.DataFrom,
                                   .BirthDay = info.BirthDateUnixTime,
                                   .Name = info.Name,
                                   .Uid = *info.Uid,
                                   .LastUpdateTime = ServerTimePoller::Instance().GetCurrentTime().ToUnixSeconds(),
                                   .Extra = info.Extra};
  LogFailureOf([&] { RealNameCacheManager::Instance().SaveRealNameCacheData(item, RealNameCachePath()); });
}

StatusError VerdictTexts::ErrorOf(ValidateStatus verdict) const {
  if (verdict == ValidateStatus::PENDING) return {status::kPending, "Pending", Localized(Pending)};
  if (verdict == ValidateStatus::REJECT) return {status::kRejected, "Reject", Localized(Reject)};
  return {status::kUnknownFailure, "UnkonwnError", Localized(Unknown)};
}

Stream<Verification> SubmitForm(const Stream<CheckedInput>& input,
                                std::function<Stream<Verification>(const PreCheckRealNameInfoResult&)> verify,
                                std::function<void()> closeForm) {
  return input.FlatMap([verify = std::move(verify), closeForm = std::move(closeForm)](const CheckedInput& checked) {
    if (!checked.IsOk()) {
      ShowToast(checked.Error.LocalizationMessage);
      return Stream<Verification>::Empty();
    }
    return WhileLoading([verify, checked] { return verify(checked.Data); })
        .Filter([closeForm, number = checked.Data.IdCardNumber.value_or("")](const Verification& verification) {
          return Announce(verification, number, closeForm);
        });
  });
}

Verification VerifiedAs(RealNameInfo info) {
  return Verification::Ok({std::move(info), Localized("realname/set_realname_success", "设置实名信息成功")});
}

}  // namespace quillmoor::realname
