#pragma once

#include <functional>

#include "quillmoor/platform/base/date_time.h"
#include "quillmoor/realname/anti_addiction_policy.h"
#include "quillmoor/realname/cache/cache_records.h"
#include "quillmoor/realname/idcheck/idcheck_records.h"
#include "quillmoor/realname/idcheck/service_call.h"
#include "quillmoor/realname/policies/gateway.h"
#include "quillmoor/realname/real_name_policy.h"

// What the policies of China mainland and of Vietnam share. Main thread only. A cache that cannot be saved is logged,
// and the policy goes on.

namespace quillmoor::realname {

class RegionalAntiAddictionPolicy : public AntiAddictionPolicy {
 public:
  void SwitchGatewayUrl(RealNameClient& client, const std::string& url) override;

  // "ChinaMainLand" or "Vietnam".
  std::string Tag() const;
  std::string AntiAddictionCachePath() const;

  // Whole years by the region's date; 0 for a birth that is still to come, or is no date.
  unsigned GetAge(std::int64_t birth) const;
  static bool IsAdult(unsigned age) { return age > 17; }

  // Reads the file afresh. An item of a newer version counts as absent.
  std::optional<AntiAddictionCacheDataItem> GetCacheAntiAddictionCacheDataByUid(const std::string& uid) const;

 protected:
  explicit RegionalAntiAddictionPolicy(Region region) : _region(region) {}

  // The server's time, and any other, at the region's offset.
  Instant Now() const;
  Instant InRegion(std::int64_t unixSeconds) const;

  // An item of this policy's tag and version, without records.
  AntiAddictionCacheDataItem NewItem(const std::string& uid) const;
  void SaveItem(const AntiAddictionCacheDataItem& item) const;

 private:
  Region _region;
};

class RegionalRealNameInfoSourcePolicy : public RealNameInfoSourcePolicy {
 public:
  void SwitchGatewayUrl(RealNameClient& client, const std::string& url) override;

  // "QuillmoorServer" or "Vietnam".
  std::string Tag() const;
  std::string RealNameCachePath() const;

 protected:
  static constexpr FailureTexts kLookupTexts{
      {"realname/unknown_error_get_realname_info", "获取实名信息失败，未知错误"}};

  explicit RegionalRealNameInfoSourcePolicy(Region region) : _region(region) {}

  // All that the user's item holds. Absent when it is of a newer version, or has expired and `useExpired` is false.
  std::optional<RealNameInfo> LoadCached(const std::string& uid, bool useExpired) const;

  // Keeps all but the gender, as of now. A record without a user id is not kept.
  void SaveCached(const RealNameInfo& info) const;

 private:
  Region _region;
};

inline bool IsPassing(ValidateStatus verdict) {
  return verdict == ValidateStatus::PASS || verdict == ValidateStatus::PERMISSIVE;
}

// What one operation tells the player of a verdict that does not pass.
struct VerdictTexts {
  StatusError ErrorOf(ValidateStatus verdict) const;

  Phrase Pending;
  Phrase Reject;
  Phrase Unknown;
};

// Starts for each subscriber.
// One submission of a form. Input that passed the local check goes to `verify` behind the loading window; a success
// closes the form, is shown as a toast and is yielded. Every refusal is only shown as a toast.
Stream<Verification> SubmitForm(const Stream<CheckedInput>& input,
                                std::function<Stream<Verification>(const PreCheckRealNameInfoResult&)> verify,
                                std::function<void()> closeForm);

// The result of a submission that the service accepted.
Verification VerifiedAs(RealNameInfo info);

}  // namespace quillmoor::realname
