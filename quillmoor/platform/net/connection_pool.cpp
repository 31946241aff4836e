#include "quillmoor/platform/net/connection_pool.h"

#include <algorithm>

#include <curl/curl.h>

namespace quillmoor::net {
namespace {

constexpr std::size_t kMostSpareHandles = 64;

}  // namespace

bool KeptOptions::Change(int option, bool absent, std::string_view value) {
  const auto kept = std::ranges::find(_options, option, &Kept::Option);
  if (kept == _options.end()) {
    _options.push_back({option, absent, std::string(value)});
    return true;
  }
  if (kept->Absent == absent && kept->Value == value) return false;
  kept->Absent = absent;
  kept->Value.assign(value);
  return true;
}

PooledHandle::PooledHandle(ConnectionPool& pool, bool largeBuffer) : _pool(pool), _largeBuffer(largeBuffer) {
  auto& spares = pool._spareHandles;
  if (spares.empty()) {
    _easy = curl_easy_init();
    if (!_easy) throw std::bad_alloc();
    curl_easy_setopt(_easy, CURLOPT_SHARE, pool._share);
    _setUp = false;
    return;
  }
  const auto alike = std::ranges::find_if(spares.rbegin(), spares.rend(), [&](const ConnectionPool::Spare& spare) {
    return spare.SetUp && spare.LargeBuffer == largeBuffer;
  });
  const auto taken = alike == spares.rend() ? spares.end() - 1 : std::prev(alike.base());
  _easy = taken->Easy;
  _setUp = taken->SetUp;
  _kept = std::move(taken->Kept);
  const bool otherBuffer = taken->LargeBuffer != largeBuffer;
  spares.erase(taken);
  if (_setUp && otherBuffer) {
    curl_easy_reset(_easy);
    _setUp = false;
  }
  if (!_setUp) _kept.Clear();
}

PooledHandle::~PooledHandle() {
  auto& spares = _pool._spareHandles;
  if (spares.size() == kMostSpareHandles) {
    curl_easy_cleanup(_easy);
  } else {
    // Clears every option but the share.
    if (!_keepOptions) curl_easy_reset(_easy);
    spares.push_back({_easy, _keepOptions, _keepOptions && _largeBuffer, std::move(_kept)});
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
