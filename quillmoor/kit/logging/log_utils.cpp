#include "quillmoor/kit/logging/log_utils.h"

#include <algorithm>
#include <map>

#include "quillmoor/platform/async/timers.h"
#include "quillmoor/platform/base/app_static.h"
#include "quillmoor/platform/base/encoding.h"
#include "quillmoor/platform/base/error.h"
#include "quillmoor/platform/base/files.h"
#include "quillmoor/platform/base/log.h"
#include "quillmoor/platform/base/mutex.h"
#include "quillmoor/platform/base/text.h"
#include "quillmoor/platform/engine/app.h"

namespace quillmoor::kit {
namespace {

// The writer is a chain of timers whose every turn holds the lock. So stopping only has to take the lock: it waits for
// a write, and never for a worker to come free.
class LogCache {
 public:
  void Start(int interval, std::int64_t cap) {
    const Lock lock(_mutex);
    _interval = std::chrono::milliseconds(std::max(interval, 1));
    _cap = cap;
    if (std::exchange(_enabled, true)) return LogInfo("[MT] LogCache Has Enabled");
    try {
      if (FileExists(LogUtils::logPath())) RenameFile(LogUtils::logPath(), LogUtils::backupPath());
      _collecting = OnLog().Subscribe([pending = _pending](const LogEntry& entry) { Collect(*pending, entry); });
      ScheduleTurn(Duration::zero());
    } catch (...) {
      LogException(std::current_exception());
    }
  }

  void Stop() {
    const Lock lock(_mutex);
    const bool wasWaiting = _waiting;
    EndWriter();
    _enabled = false;
    if (wasWaiting) LogWarning("[MT] Waiting cancelled.");
  }

  std::int64_t Count() {
    const Lock lock(_mutex);
    return _count;
  }

 private:
  static void Collect(Guarded<std::string>& pending, const LogEntry& entry) {
    if (!App::IsPlaying()) return;
    pending.With(
        [&](std::string& text) { text.append(entry.Message).append("\n").append(entry.StackTrace).append("\n"); });
  }

  void ScheduleTurn(Duration delay) QM_REQUIRES(_mutex) {
    _nextTurn = Timer(delay, [this, writer = _writer] { TakeTurn(writer); });
  }

  void TakeTurn(int writer) {
    const Lock lock(_mutex);
    if (writer != _writer) return;
    if (!Write(_pending->Exchange({}))) return EndWriter();
    _waiting = true;
    ScheduleTurn(_interval);
  }

  // Whether the writer may go on.
  bool Write(const std::string& text) QM_REQUIRES(_mutex) {
    const auto size = static_cast<std::int64_t>(2 * Utf16Length(text));
    if (_count + size >= _cap) {
      LogInfo("[MT] Has Cache Limit.hasCacheCount:{}log.Length:{}MAX_LOG_SIZE:{}", _count, size, _cap);
      return false;
    }
    try {
      if (!text.empty()) AppendToFile(LogUtils::logPath(), ToBase64(text));
    } catch (const std::exception& error) {
      LogWarning("[MT] Write operation cancelled.{}", Describe(error));
      return false;
    }
    _count += size;
    return true;
  }

  // Collecting ends too, or the text would pile up with nobody to take it.
  void EndWriter() QM_REQUIRES(_mutex) {
    ++_writer;
    _waiting = false;
    _nextTurn.Cancel();
    _collecting.Reset();
  }

  // Under a lock of its own, so that no logging thread waits for the disk.
  const std::shared_ptr<Guarded<std::string>> _pending = std::make_shared<Guarded<std::string>>();

  Mutex _mutex;
  bool _enabled QM_GUARDED_BY(_mutex) = false;
  bool _waiting QM_GUARDED_BY(_mutex) = false;
  // Tells a turn of the present writer from one that was already on its way when an earlier writer ended.
  int _writer QM_GUARDED_BY(_mutex) = 0;
  Duration _interval QM_GUARDED_BY(_mutex){};
  std::int64_t _cap QM_GUARDED_BY(_mutex) = 0;
  std::int64_t _count QM_GUARDED_BY(_mutex) = 0;
  Timer _nextTurn QM_GUARDED_BY(_mutex);
  Subscription _collecting QM_GUARDED_BY(_mutex);
};

using ModuleStates = std::map<std::string, bool, std::less<>>;

AppStatic<Guarded<ModuleStates>> moduleState;
AppStatic<LogCache> cache;

}  // namespace

void LogUtils::SetLogEnbale(const std::string& moduleName, bool state) {
  moduleState->With([&](ModuleStates& states) { states[moduleName] = state; });
}

void LogUtils::ShowLog(std::string_view moduleName, std::string_view message) {
  const bool enabled = moduleState->With([&](const ModuleStates& states) {
    const auto state = states.find(moduleName);
    return state == states.end() || state->second;
  });
  if (enabled) LogInfo("[MT] {} {}", moduleName, message);
}

void LogUtils::StartLogCache(int cacheInterval, std::int64_t cacheSize) {
  cache->Start(cacheInterval, cacheSize);
}

void LogUtils::StopLogCache() {
  cache->Stop();
}

void LogUtils::ClearLogCache() {
  StopLogCache();
  try {
    RemoveFile(logPath());
    RemoveFile(backupPath());
  } catch (const std::exception& error) {
    LogWarning("Exception occurred when trying to clear log cache: {}", error.what());
  }
}

std::string LogUtils::logPath() {
  return App::PersistentDataPath() + "/mt";
}

std::string LogUtils::backupPath() {
  return App::PersistentDataPath() + "/mt_last";
}

std::int64_t LogUtils::hasCacheCount() {
  return cache->Count();
}

}  // namespace quillmoor::kit
