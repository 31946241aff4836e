#pragma once

#include <memory>
#include <vector>

namespace quillmoor::net {

// Idle connections and TLS sessions, and the libcurl handles that reach them. Reusing a connection or a session skips
// the certificate check, so each check has a pool of its own. Only the network thread may touch it.
class ConnectionPool {
 public:
  struct GiveBack {
    ConnectionPool* Pool;
    void operator()(void* easy) const;
  };
  using Lease = std::unique_ptr<void, GiveBack>;

  ConnectionPool();
  ConnectionPool(const ConnectionPool&) = delete;
  ConnectionPool& operator=(const ConnectionPool&) = delete;
  ~ConnectionPool();

  // An easy handle with no option set.
  Lease Borrow();

 private:
  void* const _share;
  std::vector<void*> _spareHandles;
};

}  // namespace quillmoor::net
