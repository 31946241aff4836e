#include "host/studio/gift_code_service.h"

#include <algorithm>

#include "quillmoor/platform/base/guid.h"
#include "quillmoor/platform/json/json.h"

namespace quillmoor::host {
namespace {

constexpr int kDuplicateExchange = 20000;
constexpr int kCodeInvalid = 20006;

}  // namespace

GiftCodeService::GiftCodeService(StudioServer& server, const AccountService& accounts) {
  server.Post("/v1/GiftCode/Exchange", accounts.ForUser([this](std::int64_t userId, const StudioRequest& request) {
    return Exchange(userId, request.Json()["code"].Text());
  }));
  for (const char* method : {"GET", "POST"}) {
    server.Route(method, "/v1/Schedule/RefreshStockInfo", [this](const StudioRequest&) {
      ++_stockRefreshes;
      return StudioReply{};
    });
  }
}

std::string GiftCodeService::AddCode(const std::string& code, const std::string& content) {
  const Lock lock(_mutex);
  return (_gifts[code] = {.Id = Guid::Random().ToString(), .Content = content}).Id;
}

json::Value GiftCodeService::Snapshot() const {
  const Lock lock(_mutex);
  return json::ToValue(_gifts);
}

void GiftCodeService::Restore(const json::Value& snapshot) {
  auto gifts = json::FromValue<std::map<std::string, Gift>>(snapshot);
  const Lock lock(_mutex);
  _gifts = std::move(gifts);
}

StudioReply GiftCodeService::Exchange(std::int64_t userId, const std::string& code) {
  const Lock lock(_mutex);
  const auto entry = _gifts.find(code);
  if (entry == _gifts.end()) return StudioReply::ServiceError(kCodeInvalid, "invalid code");
  auto& gift = entry->second;
  if (std::ranges::find(gift.RedeemedBy, userId) != gift.RedeemedBy.end()) {
    return StudioReply::ServiceError(kDuplicateExchange, "already redeemed");
  }
  gift.RedeemedBy.push_back(userId);
  return StudioReply::Json(json::Object{{"id", gift.Id}, {"content", gift.Content}});
}

}  // namespace quillmoor::host
