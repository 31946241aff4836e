#include "quillmoor/platform/net/connection_pool.h"

#include <curl/curl.h>

namespace quillmoor::net {
namespace {

constexpr std::size_t kMostSpareHandles = 64;

}  // namespace

PooledHandle::PooledHandle(ConnectionPool& pool, bool setUpInFull) : _pool(pool) {
  auto& spares = pool._spareHandles;
  if (spares.empty()) {
    _easy = curl_easy_init();
    if (!_easy) throw std::bad_alloc();
    curl_easy_setopt(_easy, CURLOPT_SHARE, pool._share);
    _setUp = false;
    return;
  }
  _easy = spares.back().Easy;
  _setUp = spares.back().SetUp;
  spares.pop_back();
  if (_setUp && setUpInFull) {
    curl_easy_reset(_easy);
    _setUp = false;
  }
}

PooledHandle::~PooledHandle() {
  auto& spares = _pool._spareHandles;
  if (spares.size() == kMostSpareHandles) {
    curl_easy_cleanup(_easy);
  } else {
    // Clears every option but the share.
    if (!_keepOptions) curl_easy_reset(_easy);
    spares.push_back({_easy, _keepOptions});
  }
}

ConnectionPool::ConnectionPool() : _share(curl_share_init()) {
  if (!_share) throw std::bad_alloc();
  curl_share_setopt(_share, CURLSHOPT_SHARE, CURL_LOCK_DATA_CONNECT);
  curl_share_setopt(_share, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION);
}

ConnectionPool::~ConnectionPool() {
  for (const auto& spare : _spareHandles) curl_easy_cleanup(spare.Easy);
  curl_share_cleanup(_share);
}

}  // namespace quillmoor::net
