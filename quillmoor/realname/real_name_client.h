#pragma once

#include <memory>
#include <optional>
#include <string>

#include "quillmoor/platform/base/date_time.h"
#include "quillmoor/realname/idcheck/idcheck_client.h"
#include "quillmoor/realname/login_adapter.h"
#include "quillmoor/realname/real_name_policy.h"

namespace quillmoor::realname {

// Finds out who the logged-in player is: from the cache, from the identity-check service, or through a form. It keeps
// the answer until logout. Main thread only.
class RealNameClient : public std::enable_shared_from_this<RealNameClient> {
 public:
  // The ending of `baseUrl` tells which kind of gateway the policies use.
  static std::shared_ptr<RealNameClient> Create(std::shared_ptr<net::HttpClient> httpClient, std::string baseUrl);

  // Starts for each subscriber. The policies are chosen, and a quick answer taken, at the call.
  // The check after a login; yields once. Throws when the configuration has no row for the session's login type. When
  // the player logs out meanwhile, nothing is kept and the error is `status::kNotVerified`.
  Stream<RealNameStatus> CheckStatus(Instant serverTime);

  bool IsVerified() const { return _currentRealNameInfo.has_value(); }
  std::optional<RealNameInfo> GetCurrentRealNameInfo() const { return _currentRealNameInfo; }
  void SetRunTimeRealNameInfo(RealNameInfo info);
  void ClearRunTimeRealNameInfo();

  // Each also lets the policy switch the gateway.
  void SetRealNameInfoSourcePolicy(std::shared_ptr<realname::RealNameInfoSourcePolicy> policy, bool isForce = false,
                                   const std::string& url = "");
  void SetRealNameVerificationPolicy(std::shared_ptr<realname::RealNameVerificationPolicy> policy, bool isForce = false,
                                     const std::string& url = "");

  // Starts at the call.
  // These go to the policies, and throw an InvalidOperation error before there are any.
  Stream<IdentityLookup> GetRealNameInfo(bool isForceFresh = false);
  // Starts at the call.
  Stream<Verification> SetRealNameInfo(const std::string& name, const std::string& idCard, const std::string& type);
  // Starts at the call.
  Stream<Verification> StartSetRealNameObservable();
  std::optional<RealNameInfo> GetCachedRealNameInfo(const std::string& uid);
  void SetCacheRealNameInfo(const RealNameInfo& info);

  // The steps of `CheckStatus`. The first, in phone_step.cpp, yields once the player has a phone number, needs none,
  // or declines to give one. Starts for each subscriber.
  static Stream<Unit> VerifyPhoneNumber();
  // Starts for each subscriber.
  Stream<RealNameStatus> AttemptRealNameCheckWithRetry();
  // Starts for each subscriber.
  static Stream<Unit> ShowRetryDialogAsObservable(const GetRealNameInfoError& error);

  IdcheckClient Client;

  // Null until the first check.
  std::shared_ptr<realname::RealNameInfoSourcePolicy> RealNameInfoSourcePolicy;
  bool IsForceRealNameInfoSourcePolicy = false;
  std::shared_ptr<realname::RealNameVerificationPolicy> RealNameVerificationPolicy;
  bool IsForceRealNameVerificationPolicy = false;

 private:
  RealNameClient(std::shared_ptr<net::HttpClient> httpClient, std::string baseUrl);

  void ForgetEarlierPlayer(const std::string& uid);
  bool RestoreFromCache(const std::string& uid);
  // Starts for each subscriber.
  Stream<RealNameStatus> LookUp(const std::string& uid);
  // Starts at the call.
  Stream<RealNameStatus> AfterLookup(const std::string& uid, const IdentityLookup& lookup);
  RealNameStatus AfterForm(const std::string& uid, const Verification& verification);
  RealNameStatus Accept(const RealNameInfo& info);

  std::optional<RealNameInfo> _currentRealNameInfo;
  // Whom the latest check was for.
  std::optional<std::string> _checkedUid;
  LoginAdapter _loginAdapter;
};

}  // namespace quillmoor::realname
