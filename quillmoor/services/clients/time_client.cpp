/*
 * Fetches the server's clock with a bodyless GET; the time arrives as optional text, so callers
 * must check and parse it.
 */
#include "quillmoor/services/clients/time_client.h"

namespace quillmoor::services {

TimeClient::TimeClient(std::string baseUrl, std::shared_ptr<net::HttpClient> httpClient)
    : ServiceClient(std::move(baseUrl), std::move(httpClient), {.Namespace = "Quillmoor.ServerTime.V1"}) {}

Task<UtcNowResponse> TimeClient::UtcNowAsync(std::stop_token stop) const {
  return Get<UtcNowResponse>("/Time/UtcNow", stop);
}

}  // namespace quillmoor::services
