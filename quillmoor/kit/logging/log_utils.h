#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace quillmoor::kit {

// The kit's module logger, and a cache that copies the engine log into a file so that it survives a crash. Any thread
// may call it, but not from inside a listener of the log.
class LogUtils {
 public:
  static constexpr std::int64_t MAX_LOG_SIZE = 0xA00000;

  // A module logs until it is switched off.
  // Callers use this spelling: keep it.
  static void SetLogEnbale(const std::string& moduleName, bool state);
  static void ShowLog(std::string_view moduleName, std::string_view message);

  // Moves the earlier cache file to the backup, then appends what was logged, as one Base64 chunk every `cacheInterval`
  // milliseconds, until `hasCacheCount` would reach `cacheSize`. While the cache runs, only changes those two.
  static void StartLogCache(int cacheInterval, std::int64_t cacheSize = MAX_LOG_SIZE);

  // Waits for a write that is under way.
  static void StopLogCache();

  // Stops, and deletes both files.
  static void ClearLogCache();

  static std::string logPath();
  static std::string backupPath();

  // Two for each UTF-16 unit written in this run of the app, however often the cache was restarted.
  static std::int64_t hasCacheCount();
};

}  // namespace quillmoor::kit
