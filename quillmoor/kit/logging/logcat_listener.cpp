/*
 * Forwards the lines that a Java log collector delivers to an event which C++ code subscribes to.
 */
#include "quillmoor/kit/logging/logcat_listener.h"

#include "quillmoor/platform/base/log.h"

namespace quillmoor::kit {

LogcatListener::~LogcatListener() {
  // An exception leaving a destructor would end the process, so a failing stop is only logged.
  LogFailureOf([this] { Stop(); });
}

bool LogcatListener::canReadFromLogcat() {
  return Java::IsAvailable() && Collector().Call<bool>("canReadFromLogcat");
}

void LogcatListener::Start(const std::optional<std::string>& arguments) {
  const auto serve = [received = _received](std::string_view method, const JavaArgs& args) {
    if (method == "OnLogReceived" && !args.empty()) received->Raise(args.front().As<std::string>());
    return JavaValue();
  };
  Collector().Call("Start", Java::Bridge()->Proxy("com.quillmoor.logcollector.LogListener", serve), arguments);
}

void LogcatListener::Stop() {
  // Tests the field and not `Collector()`, so that stopping a listener that was never used makes
  // no Java object.
  if (_collector) _collector.Call("Stop");
}

const JavaObject& LogcatListener::Collector() {
  if (!_collector) _collector = Java::New("com.quillmoor.logcollector.LogCollector");
  return _collector;
}

}  // namespace quillmoor::kit
