#pragma once

#include <optional>
#include <string>

#include "quillmoor/services/api/service_client.h"

namespace quillmoor::services {

struct UtcNowResponse {
  // Milliseconds since 1970, in decimal digits.
  std::optional<std::string> Time;
};
constexpr auto JsonFields(Tag<UtcNowResponse>) {
  return Fields(Field("time", &UtcNowResponse::Time));
}

// Asks for the server's time. Any thread may call it.
class TimeClient : public ServiceClient {
 public:
  TimeClient(std::string baseUrl, std::shared_ptr<net::HttpClient> httpClient);

  Task<UtcNowResponse> UtcNowAsync(std::stop_token stop = {}) const;
};

}  // namespace quillmoor::services
