#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <string_view>

#include "quillmoor/kit/logging/logcat_listener.h"
#include "quillmoor/platform/base/log.h"

namespace quillmoor::kit {

// Sends the device's log to a log server in batches, for the remote diagnosis of one play session. The lines come from
// the Android log where the app may read it, and from the engine log elsewhere. Start, stop and destroy it on the main
// thread; any thread may call the rest. No failure reaches the caller, and batches under way outlive the collector.
class LogCollector {
 public:
  // A line that arrives later than this after the last flush, or that makes the queue longer than this, flushes.
  static constexpr std::chrono::seconds FLUSH_INTERVAL{60};
  static constexpr std::size_t FLUSH_LINES = 500;

  LogCollector();

  // Stops an earlier collection first, whose lines go out under their own session.
  void Start(std::string serverPostURL, std::string sessionID);

  // What is queued is posted, after any batch that is under way.
  void Stop();

  void Label(std::string_view text);
  void ReceivedLog(std::string line);
  void ReceivedEngineLog(std::string_view message, std::string_view stackTrace, LogLevel level);

  // Posts what is queued, in the background. Does nothing while a batch is under way.
  void Flush();

 private:
  class Outbox;

  bool ListenToLogcat();

  const std::shared_ptr<Outbox> _outbox;
  LogcatListener _logcatListener;
  Subscription _listening;
};

}  // namespace quillmoor::kit
