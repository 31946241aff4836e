#pragma once

#include <memory>
#include <optional>
#include <string>

#include "quillmoor/platform/async/stream.h"
#include "quillmoor/realname/common/real_name_records.h"

// The two policies of a real-name check. Each check replaces them while their streams may still be running, so a stream
// holds its policy and its client through `shared_from_this`. Main thread only.

namespace quillmoor::realname {

class RealNameClient;

// Where a player's identity comes from.
class RealNameInfoSourcePolicy {
 public:
  virtual ~RealNameInfoSourcePolicy() = default;

  // Points the client's identity-check service at this policy's gateway, or at `url` unless that is empty.
  virtual void SwitchGatewayUrl(RealNameClient& client, const std::string& url) = 0;

  // Starts at the call.
  // Yields once; the error is `status::kNoIdentity` when the source knows none.
  virtual Stream<IdentityLookup> GetRealNameInfo(RealNameClient& client) = 0;

  virtual void SetCacheRealNameInfo(const RealNameInfo& info) = 0;
  virtual std::optional<RealNameInfo> GetCachedRealNameInfo(const std::string& uid, bool useExpired) = 0;
};

// How a player without an identity gets one.
class RealNameVerificationPolicy : public std::enable_shared_from_this<RealNameVerificationPolicy> {
 public:
  virtual ~RealNameVerificationPolicy() = default;

  // Starts at the call.
  // Submits the data, and yields once.
  virtual Stream<Verification> VerifyRealNameInfo(RealNameClient& client, const std::string& name,
                                                  const std::string& idcard, const std::string& type,
                                                  const std::optional<std::string>& extra) = 0;

  // Starts at the call.
  // Runs the form until the player is verified, skips, or leaves it. Refused submissions stay inside the form.
  virtual Stream<Verification> StartSetRealNameViewObservable(RealNameClient& client) = 0;

  virtual void SwitchGatewayUrl(RealNameClient& client, const std::string& url) = 0;
};

}  // namespace quillmoor::realname
