#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quillmoor::net {

class ConnectionPool;

// The values that a handle's options were last given, for those options that a request may find set already.
class KeptOptions {
 public:
  // False when the option has that value already; else it is noted as having it.
  bool Change(int option, bool absent, std::string_view value);
  void Clear() { _options.clear(); }

 private:
  struct Kept {
    int Option;
    bool Absent;
    std::string Value;
  };
  std::vector<Kept> _options;
};

// An easy handle borrowed from a pool, which goes back to it at the end.
class PooledHandle {
 public:
  // Takes the handle that went back last among those set up for a buffer of the same size, else any, which goes back
  // to no option set when it was set up for the other size: a download goes on from the options of the last, and no
  // short reply is given the large buffer.
  PooledHandle(ConnectionPool& pool, bool largeBuffer);
  PooledHandle(const PooledHandle&) = delete;
  PooledHandle& operator=(const PooledHandle&) = delete;
  ~PooledHandle();

  void* get() const { return _easy; }

  // Whether the options that every request sets alike are set already, and only those of the request are missing.
  bool IsSetUp() const { return _setUp; }

  // The handle goes back with its options, for a request that sets all of its own over them. libcurl keeps some
  // state of a transfer beside them, which only a clean slate clears.
  void KeepOptions() { _keepOptions = true; }

  // Of a handle that is set up.
  KeptOptions& Kept() { return _kept; }

 private:
  ConnectionPool& _pool;
  void* _easy;
  bool _setUp;
  const bool _largeBuffer;
  bool _keepOptions = false;
  KeptOptions _kept;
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
    bool LargeBuffer;
    KeptOptions Kept;
  };

  void* const _share;
  std::vector<Spare> _spareHandles;
};

}  // namespace quillmoor::net
