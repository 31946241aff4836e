#pragma once

#include <memory>
#include <optional>
#include <string>

#include "quillmoor/platform/base/event.h"
#include "quillmoor/platform/engine/java.h"

namespace quillmoor::kit {

// Receives the Android system log from the Java side's collector, which it makes at first need and stops when it is
// destroyed. For the main thread; failures of the Java side are thrown.
class LogcatListener {
 public:
  LogcatListener() = default;
  LogcatListener(const LogcatListener&) = delete;
  LogcatListener& operator=(const LogcatListener&) = delete;
  ~LogcatListener();

  // False where there is no Java side.
  bool canReadFromLogcat();

  void Start(const std::optional<std::string>& arguments = {});
  void Stop();

  // Raised on the Java side's thread. Any thread may subscribe.
  Event<const std::string&>& logMessageReceivedThreaded() { return *_received; }

 private:
  const JavaObject& Collector();

  JavaObject _collector;
  // Shared with the proxy, which Java may call after this is gone.
  const std::shared_ptr<Event<const std::string&>> _received = std::make_shared<Event<const std::string&>>();
};

}  // namespace quillmoor::kit
