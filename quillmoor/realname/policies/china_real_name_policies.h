#pragma once

#include "quillmoor/realname/policies/regional_policies.h"

// Identities in China mainland, which the studio's identity-check service keeps and verifies. Main thread only.

namespace quillmoor::realname {

// Its cache keeps neither the identity number nor the gender.
class RealNameInfoSourcePolicy_QuillmoorServer final : public RegionalRealNameInfoSourcePolicy {
 public:
  RealNameInfoSourcePolicy_QuillmoorServer() : RegionalRealNameInfoSourcePolicy(Region::ChinaMainland) {}

  // Starts at the call.
  Stream<IdentityLookup> GetRealNameInfo(RealNameClient& client) override;
  void SetCacheRealNameInfo(const RealNameInfo& info) override;
  std::optional<RealNameInfo> GetCachedRealNameInfo(const std::string& uid, bool useExpired) override;
};

class RealNameVerificationPolicy_QuillmoorServer final : public RealNameVerificationPolicy {
 public:
  // Starts at the call.
  Stream<Verification> VerifyRealNameInfo(RealNameClient& client, const std::string& name, const std::string& idcard,
                                          const std::string& type, const std::optional<std::string>& extra) override;
  // Starts at the call.
  Stream<Verification> StartSetRealNameViewObservable(RealNameClient& client) override;
  void SwitchGatewayUrl(RealNameClient& client, const std::string& url) override;

  // Starts at the call.
  // Only that nothing is empty: the number's format is the service's to judge.
  static Stream<CheckedInput> PreCheck(const LaunchSetRealNameViewResult& input);
};

}  // namespace quillmoor::realname
