#pragma once

#include <vector>

namespace quillmoor::net {

class ConnectionPool;

// An easy handle borrowed from a pool, which goes back to it at the end.
class PooledHandle {
 public:
  // A handle that is to be set up in full gets one with no option set.
  PooledHandle(ConnectionPool& pool, bool setUpInFull);
  PooledHandle(const PooledHandle&) = delete;
  PooledHandle& operator=(const PooledHandle&) = delete;
  ~PooledHandle();

  void* get() const { return _easy; }

  // Whether the options that every request sets alike are set already, and only those of the request are missing.
  bool IsSetUp() const { return _setUp; }

  // The handle goes back with its options, for a request that sets all of its own over them. libcurl keeps some
  // state of a transfer beside them, which only a clean slate clears.
  void KeepOptions() { _keepOptions = true; }

 private:
  ConnectionPool& _pool;
  void* _easy;
  bool _setUp;
  bool _keepOptions = false;
};

// Idle connections and TLS sessions, and the libcurl handles that reach them. Reusing a connection or a session skips
// the certificate check, so each check has a pool of its own. Only the network thread may touch it.
class ConnectionPool {
 public:
  ConnectionPool();
  ConnectionPool(const ConnectionPool&) = delete;
  ConnectionPool& operator=(const ConnectionPool&) = delete;
  ~ConnectionPool();

 private:
  friend class PooledHandle;
  struct Spare {
    void* Easy;
    bool SetUp;
  };

  void* const _share;
  std::vector<Spare> _spareHandles;
};

}  // namespace quillmoor::net
