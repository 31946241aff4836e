#pragma once

#include <optional>
#include <string>

#include "quillmoor/platform/base/guid.h"
#include "quillmoor/services/api/service_client.h"

namespace quillmoor::services {

namespace gift_code {

// What this service puts in an error body, beside the CommonErrorCodes.
enum class ErrorCode {
  DuplicateExchange = 20000,
  VersionInvalid = 20001,
  ChannelInvalid = 20002,
  UnderStock = 20003,
  OutOfDate = 20004,
  Offline = 20005,
  CodeInvalid = 20006,
  BusyStatus = 20007,
  ErrorUnknown = 20008,
  GiftIdLimit = 20009,
};

}  // namespace gift_code

struct ExchangeRequest {
  std::optional<std::string> Code;
};
constexpr auto JsonFields(Tag<ExchangeRequest>) {
  return Fields(Field("code", &ExchangeRequest::Code).Required());
}

struct ExchangeReply {
  Guid Id;
  // The gift's payload, which only the game understands.
  std::optional<std::string> Content;
};
constexpr auto JsonFields(Tag<ExchangeReply>) {
  return Fields(Field("id", &ExchangeReply::Id).NotNull(), Field("content", &ExchangeReply::Content));
}

// Redeems gift codes, and tries even when the device reports no network. Any thread may call it.
class GiftCodeClient : public ServiceClient {
 public:
  GiftCodeClient(std::string baseUrl, std::shared_ptr<net::HttpClient> httpClient);

  Task<ExchangeReply> ExchangeAsync(const ExchangeRequest& body, std::stop_token stop = {}) const;
};

// Has the gift-code service refresh its stock figures. Any thread may call it.
class ScheduleClient : public ServiceClient {
 public:
  ScheduleClient(std::string baseUrl, std::shared_ptr<net::HttpClient> httpClient);

  Task<> RefreshStockInfoPostAsync(std::stop_token stop = {}) const;
  Task<> RefreshStockInfoGetAsync(std::stop_token stop = {}) const;
};

}  // namespace quillmoor::services
