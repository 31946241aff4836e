#pragma once

#include <atomic>
#include <map>
#include <string>

#include "host/studio/studio_server.h"
#include "quillmoor/platform/base/mutex.h"

namespace quillmoor::host {

// Gift codes, each of which can be redeemed once, by anybody. Any thread may call it.
class GiftCodeService {
 public:
  explicit GiftCodeService(StudioServer& server);

  // Gives the gift's id.
  std::string AddCode(const std::string& code, const std::string& content);

  int StockRefreshes() const { return _stockRefreshes; }

 private:
  struct Gift {
    std::string Id;
    std::string Content;
    bool IsRedeemed = false;
  };

  StudioReply Exchange(const std::string& code);

  Mutex _mutex;
  std::map<std::string, Gift> _gifts QM_GUARDED_BY(_mutex);
  std::atomic<int> _stockRefreshes = 0;
};

}  // namespace quillmoor::host
