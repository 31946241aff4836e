#pragma once

#include "quillmoor/realname/idcheck/idcheck_records.h"
#include "quillmoor/services/api/service_client.h"

namespace quillmoor::realname {

// The identity-check service: identities, play time and spending of the player whom the HTTP client's default headers
// name. It tries even when the device reports no network. Any thread may call it.
class IdcheckClient : public services::ServiceClient {
 public:
  IdcheckClient(std::string baseUrl, std::shared_ptr<net::HttpClient> httpClient);

  Task<ValidateResponse> ValidateAsync(const ValidateRequest& body, std::stop_token stop = {}) const;
  Task<GetIdentityResponse> GetIdentityAsync(std::stop_token stop = {}) const;
  Task<> NotifyUserSessionAsync(const NotifyUserSessionRequest& body, std::stop_token stop = {}) const;
  Task<> SessionHeartBeatAsync(const SessionHeartBeatRequest& body, std::stop_token stop = {}) const;
  Task<GetPurchasedAmountResponse> GetPurchasedAmountAsync(std::stop_token stop = {}) const;
  Task<> GameTimeReportAsync(const GameTimeReportRequest& body, std::stop_token stop = {}) const;
  Task<GetGameTimeResponse> GetGameTimeAsync(const GetGameTimeRequest& body, std::stop_token stop = {}) const;
  Task<ValidateVNResponse> ValidateVNAsync(const ValidateVNRequest& body, std::stop_token stop = {}) const;
  Task<GetIdentityVNResponse> GetIdentityVNAsync(std::stop_token stop = {}) const;
  Task<> LoginHistoryVNAsync(const LoginHistoryVNRequest& body, std::stop_token stop = {}) const;
  Task<> ChangePurchasedAmountAsync(const ChangePurchasedAmountRequest& body, std::stop_token stop = {}) const;
};

}  // namespace quillmoor::realname
