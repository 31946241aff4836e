#pragma once

#include "quillmoor/realname/anti_addiction_policy.h"
#include "quillmoor/realname/real_name_policy.h"

// The policies that impose nothing, because the rules are switched off or the channel's own SDK enforces them. Main
// thread only. Every stream yields its one success at once.

namespace quillmoor::realname {

// No answer asks for the poller, so the work that only the poller does throws a NotImplemented error.
class AntiAddictionPolicy_NoLimit : public AntiAddictionPolicy {
 public:
  void SwitchGatewayUrl(RealNameClient&, const std::string&) override {}
  // Starts at the call.
  Stream<CheckCanPurchase> CanPurchase(double price, RealNameClient& client) override;
  // Starts at the call.
  Stream<CheckCanPlay> CanPlay(RealNameClient& client, AntiAddictionClient& antiAddiction) override;
  // Starts at the call.
  Stream<CheckCanPlay> CanPlayCallFromLogin(RealNameClient& client, AntiAddictionClient& antiAddiction) override;
  // Starts at the call.
  Stream<CheckCanPlay> CanPlayNoStrict(RealNameClient& client, AntiAddictionClient& antiAddiction) override;
  void RemoveTargetStartTimeGameTimeCache(const std::string& uid, std::int64_t targetStart) override;
  void UpdateGameTimeCache(const std::string& uid, std::int64_t start, std::int64_t now, bool isEnd) override;
  void HeartBeat(RealNameClient& client, const std::string& uid, const std::string& deviceId) override;
  void UploadGameTime(RealNameClient&) override { Note("UploadGameTime"); }
  // Starts at the call.
  Stream<GameTime> GetGameTimeObservable(RealNameClient& client) override;
  std::int64_t GetCaculatedDayGameTime(const std::string& uid, std::int64_t serverSeconds) override;
  void UploadLoginInfo(RealNameClient&) override { Note("UploadLoginInfo"); }
  // Starts at the call.
  Stream<PurchaseReport> UploadPurchasedAmountObservable(RealNameClient& client, std::int64_t amount) override;
  void AddFakeCharge(double, RealNameClient&) override { Note("AddFakeCharge"); }

 private:
  virtual void Note(std::string_view /*operation*/) const {}
};

// The same, but it logs what it lets pass, and lets a login check start its play-time record.
class AntiAddictionPolicy_Channel final : public AntiAddictionPolicy_NoLimit {
 public:
  void UpdateGameTimeCache(const std::string&, std::int64_t, std::int64_t, bool) override {
    Note("UpdateGameTimeCache");
  }

 private:
  void Note(std::string_view operation) const override;
};

// The channel vouches for the player: an empty record, which is never cached.
class RealNameInfoSourcePolicy_Channel final : public RealNameInfoSourcePolicy {
 public:
  void SwitchGatewayUrl(RealNameClient&, const std::string&) override {}
  // Starts at the call.
  Stream<IdentityLookup> GetRealNameInfo(RealNameClient& client) override;
  void SetCacheRealNameInfo(const RealNameInfo&) override {}
  std::optional<RealNameInfo> GetCachedRealNameInfo(const std::string&, bool) override { return std::nullopt; }
};

class RealNameVerificationPolicy_Channel final : public RealNameVerificationPolicy {
 public:
  // Starts at the call.
  Stream<Verification> VerifyRealNameInfo(RealNameClient& client, const std::string& name, const std::string& idcard,
                                          const std::string& type, const std::optional<std::string>& extra) override;
  // Starts at the call.
  Stream<Verification> StartSetRealNameViewObservable(RealNameClient& client) override;
  void SwitchGatewayUrl(RealNameClient&, const std::string&) override {}
};

// Nobody can be verified on the device alone: every operation, and so installing it, throws a NotImplemented error.
class RealNameVerificationPolicy_LocalClient final : public RealNameVerificationPolicy {
 public:
  Stream<Verification> VerifyRealNameInfo(RealNameClient& client, const std::string& name, const std::string& idcard,
                                          const std::string& type, const std::optional<std::string>& extra) override;
  Stream<Verification> StartSetRealNameViewObservable(RealNameClient& client) override;
  void SwitchGatewayUrl(RealNameClient& client, const std::string& url) override;
};

}  // namespace quillmoor::realname
