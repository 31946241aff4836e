#include "quillmoor/platform/net/connection_pool.h"

#include <curl/curl.h>

namespace quillmoor::net {
namespace {

constexpr std::size_t kMostSpareHandles = 64;

}  // namespace

void ConnectionPool::GiveBack::operator()(void* easy) const {
  if (Pool->_spareHandles.size() == kMostSpareHandles) return curl_easy_cleanup(easy);
  // Clears every option but the share.
  curl_easy_reset(easy);
  Pool->_spareHandles.push_back(easy);
}

ConnectionPool::ConnectionPool() : _share(curl_share_init()) {
  if (!_share) throw std::bad_alloc();
  curl_share_setopt(_share, CURLSHOPT_SHARE, CURL_LOCK_DATA_CONNECT);
  curl_share_setopt(_share, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION);
}

ConnectionPool::~ConnectionPool() {
  for (CURL* const easy : _spareHandles) curl_easy_cleanup(easy);
  curl_share_cleanup(_share);
}

ConnectionPool::Lease ConnectionPool::Borrow() {
  if (_spareHandles.empty()) {
    CURL* const easy = curl_easy_init();
    if (!easy) throw std::bad_alloc();
    curl_easy_setopt(easy, CURLOPT_SHARE, _share);
    return {easy, {this}};
  }
  Lease spare(_spareHandles.back(), {this});
  _spareHandles.pop_back();
  return spare;
}

}  // namespace quillmoor::net
