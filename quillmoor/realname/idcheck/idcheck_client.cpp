/*
 * Each operation is one POST to a path under /Idcheck/, with the request record as its JSON body
 * and the answer read into the response record that the call names. The base address, the HTTP
 * client and the error texts go to ServiceClient in the constructor, so the methods keep no state
 * of their own. Operations that return a plain Task<> have no answer to read: they finish or
 * throw.
 */
#include "quillmoor/realname/idcheck/idcheck_client.h"

namespace quillmoor::realname {
namespace {

// Handed over along with the path by both identity lookups, so that a refused lookup throws an
// exception whose text starts with this sentence.
constexpr std::string_view kNoIdentity = "用户不存在或用户身份证号为空";

}  // namespace

// The namespace is put before a record's name when a reply cannot be read, as in
// "Quillmoor.Idcheck.V1.ValidateResponse".
IdcheckClient::IdcheckClient(std::string baseUrl, std::shared_ptr<net::HttpClient> httpClient)
    : ServiceClient(std::move(baseUrl), std::move(httpClient),
                    {.Namespace = "Quillmoor.Idcheck.V1",
                     .WhenOffline = services::OfflineRule::SendAnyway,
                     .BadRequestMessage = "参数错误",
                     .ServerErrorMessage = "服务器内部错误"}) {}

Task<ValidateResponse> IdcheckClient::ValidateAsync(const ValidateRequest& body, std::stop_token stop) const {
  return Post<ValidateResponse>("/Idcheck/Validate", body, stop);
}

Task<GetIdentityResponse> IdcheckClient::GetIdentityAsync(std::stop_token stop) const {
  return Post<GetIdentityResponse>({"/Idcheck/GetIdentity", kNoIdentity}, stop);
}

Task<> IdcheckClient::NotifyUserSessionAsync(const NotifyUserSessionRequest& body, std::stop_token stop) const {
  return Post("/Idcheck/NotifyUserSession", body, stop);
}

Task<> IdcheckClient::SessionHeartBeatAsync(const SessionHeartBeatRequest& body, std::stop_token stop) const {
  return Post("/Idcheck/SessionHeartBeat", body, stop);
}

Task<GetPurchasedAmountResponse> IdcheckClient::GetPurchasedAmountAsync(std::stop_token stop) const {
  return Post<GetPurchasedAmountResponse>("/Idcheck/GetPurchasedAmount", stop);
}

// The service adds reports up, so send only the seconds played since the last one: 180 and then
// 360 make 540.
Task<> IdcheckClient::GameTimeReportAsync(const GameTimeReportRequest& body, std::stop_token stop) const {
  return Post("/Idcheck/GameTimeReport", body, stop);
}

Task<GetGameTimeResponse> IdcheckClient::GetGameTimeAsync(const GetGameTimeRequest& body, std::stop_token stop) const {
  return Post<GetGameTimeResponse>("/Idcheck/GetGameTime", body, stop);
}

Task<ValidateVNResponse> IdcheckClient::ValidateVNAsync(const ValidateVNRequest& body, std::stop_token stop) const {
  return Post<ValidateVNResponse>("/Idcheck/ValidateVN", body, stop);
}

Task<GetIdentityVNResponse> IdcheckClient::GetIdentityVNAsync(std::stop_token stop) const {
  return Post<GetIdentityVNResponse>({"/Idcheck/GetIdentityVN", kNoIdentity}, stop);
}

Task<> IdcheckClient::LoginHistoryVNAsync(const LoginHistoryVNRequest& body, std::stop_token stop) const {
  return Post("/Idcheck/LoginHistoryVN", body, stop);
}

// The amount goes out in hundredths of a yuan, whereas GetPurchasedAmountAsync answers in yuan:
// 1250 here reads back as 12.5.
Task<> IdcheckClient::ChangePurchasedAmountAsync(const ChangePurchasedAmountRequest& body, std::stop_token stop) const {
  return Post("/Idcheck/ChangePurchasedAmount", body, stop);
}

}  // namespace quillmoor::realname
