#pragma once

#include <utility>

#include "quillmoor/realname/policies/regional_policies.h"

// Identities in Vietnam, which the studio's identity-check service keeps and verifies. Main thread only.

namespace quillmoor::realname {

// Its cache keeps the identity number, and never gives back a record without one, such as a skip leaves.
class RealNameInfoSourcePolicy_Vietnam final : public RegionalRealNameInfoSourcePolicy {
 public:
  RealNameInfoSourcePolicy_Vietnam() : RegionalRealNameInfoSourcePolicy(Region::Vietnam) {}

  // Starts at the call.
  Stream<IdentityLookup> GetRealNameInfo(RealNameClient& client) override;
  void SetCacheRealNameInfo(const RealNameInfo& info) override;
  std::optional<RealNameInfo> GetCachedRealNameInfo(const std::string& uid, bool useExpired) override;
};

class RealNameVerificationPolicy_Vietnam final : public RealNameVerificationPolicy {
 public:
  // Starts at the call.
  // `extra` is the JSON of the PreCheckRealNameInfoResult. Without it nothing is sent, and the error is
  // `status::kUnknownFailure`.
  Stream<Verification> VerifyRealNameInfo(RealNameClient& client, const std::string& name, const std::string& idcard,
                                          const std::string& type, const std::optional<std::string>& extra) override;
  // Starts at the call.
  // Yields only successes: a verification or a skip.
  Stream<Verification> StartSetRealNameViewObservable(RealNameClient& client) override;
  void SwitchGatewayUrl(RealNameClient& client, const std::string& url) override;

  // Starts at the call.
  // Looks at the name, the e-mail address, the phone number and the birth date only.
  static Stream<CheckedInput> PreCheck(const LaunchSetRealNameViewResult& input);

  // Whether the texts form a date, and the Unix seconds at which that day began in the device's zone, or 0.
  static std::pair<bool, std::int64_t> GetUnix(const std::optional<std::string>& year,
                                               const std::optional<std::string>& month,
                                               const std::optional<std::string>& day);
};

}  // namespace quillmoor::realname
