/*
 * Holds two clients that share a namespace but differ when the device seems offline. Exchanging a
 * code sends its body and returns a record, while the stock refreshes send no body and yield no
 * value, so a task that ends without a failure is their whole answer.
 */
#include "quillmoor/services/clients/gift_code_client.h"

namespace quillmoor::services {

// SendAnyway lets a code be redeemed even if the reachability is reported wrongly; ScheduleClient
// keeps the default and refuses.
GiftCodeClient::GiftCodeClient(std::string baseUrl, std::shared_ptr<net::HttpClient> httpClient)
    : ServiceClient(std::move(baseUrl), std::move(httpClient),
                    {.Namespace = "Quillmoor.GiftCode.V1", .WhenOffline = OfflineRule::SendAnyway}) {}

Task<ExchangeReply> GiftCodeClient::ExchangeAsync(const ExchangeRequest& body, std::stop_token stop) const {
  return Post<ExchangeReply>("/v1/GiftCode/Exchange", body, stop);
}

ScheduleClient::ScheduleClient(std::string baseUrl, std::shared_ptr<net::HttpClient> httpClient)
    : ServiceClient(std::move(baseUrl), std::move(httpClient), {.Namespace = "Quillmoor.GiftCode.V1"}) {}

Task<> ScheduleClient::RefreshStockInfoPostAsync(std::stop_token stop) const {
  return Post("/v1/Schedule/RefreshStockInfo", stop);
}

Task<> ScheduleClient::RefreshStockInfoGetAsync(std::stop_token stop) const {
  return Get("/v1/Schedule/RefreshStockInfo", stop);
}

}  // namespace quillmoor::services
