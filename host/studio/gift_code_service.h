#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "host/studio/account_service.h"
#include "host/studio/studio_server.h"
#include "quillmoor/platform/base/mutex.h"
#include "quillmoor/platform/json/fields.h"

namespace quillmoor::host {

// Gift codes, each of which a player can redeem once. An exchange without a valid session is refused. Any thread may
// call it.
class GiftCodeService {
 public:
  GiftCodeService(StudioServer& server, const AccountService& accounts);

  // Gives the gift's id.
  std::string AddCode(const std::string& code, const std::string& content);

  int StockRefreshes() const { return _stockRefreshes; }

  // The codes, which `Restore` puts in place of those that the service has.
  json::Value Snapshot() const;
  void Restore(const json::Value& snapshot);

  struct Gift {
    std::string Id;
    std::string Content;
    std::vector<std::int64_t> RedeemedBy;
  };

 private:
  StudioReply Exchange(std::int64_t userId, const std::string& code);

  mutable Mutex _mutex;
  std::map<std::string, Gift> _gifts QM_GUARDED_BY(_mutex);
  std::atomic<int> _stockRefreshes = 0;
};

constexpr auto JsonFields(Tag<GiftCodeService::Gift>) {
  using Gift = GiftCodeService::Gift;
  return Fields(Field("id", &Gift::Id), Field("content", &Gift::Content), Field("redeemedBy", &Gift::RedeemedBy));
}

}  // namespace quillmoor::host
