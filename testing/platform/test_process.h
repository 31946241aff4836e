#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <sys/types.h>

#include "testing/platform/temp_folder.h"

namespace quillmoor::test {

// Starting a process takes most of a test's time under a sanitizer, so such tests start fewer there.
constexpr bool kSanitized = __has_feature(address_sanitizer) || __has_feature(thread_sanitizer);

// Lines both ways over a socket that it owns. One thread at a time may use it.
class LineChannel {
 public:
  explicit LineChannel(int descriptor) : _descriptor(descriptor) {}
  LineChannel(const LineChannel&) = delete;
  LineChannel& operator=(const LineChannel&) = delete;
  ~LineChannel();

  // False once the far end has closed.
  bool Send(std::string_view line) const;

  // The next line, without its end, or nothing once the far end has closed. Throws after a minute without one.
  std::optional<std::string> Receive();

 private:
  int _descriptor;
  std::string _received;
};

// The running test, started again in a process of its own that a test may kill at any moment. The new process finds
// its job in its environment, and a channel to this process on the descriptor `kChannel`. Its temporary files go to a
// folder of their own, which goes when it does. Only the thread that started it may use it.
class TestProcess {
 public:
  static constexpr int kChannel = 3;

  // `environment` holds NAME=value texts, and is all the environment that it gets.
  explicit TestProcess(const std::vector<std::string>& environment);
  TestProcess(const TestProcess&) = delete;
  TestProcess& operator=(const TestProcess&) = delete;
  ~TestProcess();

  LineChannel& Channel() { return _channel; }

  // Sends SIGKILL and waits until it has ended. It stays dead: a second kill does nothing.
  void Kill();

 private:
  // Takes the two ends of a new socket pair.
  TestProcess(const std::vector<std::string>& environment, std::pair<int, int> ends);

  const TempFolder _temporary;
  LineChannel _channel;
  pid_t _id;
};

}  // namespace quillmoor::test
