#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <list>
#include <mutex>
#include <thread>

namespace quillmoor::host {

// Accepts TCP connections on a free loopback port and serves each on a thread of its own.
class LoopbackListener {
 public:
  // The connection ends when `serve` returns.
  explicit LoopbackListener(std::function<void(int socket)> serve);
  ~LoopbackListener();

  std::uint16_t Port() const { return _port; }
  int AcceptedCount() const { return _accepted; }

  // Refuses new connections and breaks the open ones, without waiting for their threads.
  void Close();

 private:
  struct Connection;

  void AcceptUntilClosed();

  const std::function<void(int)> _serve;
  const int _socket;
  std::uint16_t _port = 0;
  std::atomic<int> _accepted = 0;

  // The accepting thread's, for as long as that runs.
  std::list<Connection> _connections;
  std::thread _accepting;
  std::once_flag _closed;
};

}  // namespace quillmoor::host
