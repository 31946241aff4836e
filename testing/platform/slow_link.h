#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "host/studio/loopback_listener.h"

namespace quillmoor::test {

// A slow link in front of a loopback server: what the server sends reaches the clients at so many bytes a second in
// all, shared fairly between the connections that have something to send, a few bytes to each in turn. What the
// clients send goes through at once. Any thread may use it.
class SlowLink {
 public:
  SlowLink(std::uint16_t serverPort, std::size_t bytesPerSecond);
  ~SlowLink();

  // "http://127.0.0.1:<port>" and the path, through the link.
  std::string Url(std::string_view path = "") const;

 private:
  // Hands out the link's bytes a few at a time, in the order asked for.
  class Turns {
   public:
    explicit Turns(std::size_t bytesPerSecond);

    // False once the link has stopped.
    bool Wait();
    void Stop();

   private:
    using Clock = std::chrono::steady_clock;

    const Clock::duration _gap;
    std::mutex _mutex;
    std::condition_variable _turn;
    std::uint64_t _nextTicket = 0;
    std::uint64_t _serving = 0;
    Clock::time_point _nextSend = Clock::now();
    bool _stopped = false;
  };

  void Relay(int client);

  const std::uint16_t _serverPort;
  Turns _turns;
  host::LoopbackListener _listener;
};

}  // namespace quillmoor::test
