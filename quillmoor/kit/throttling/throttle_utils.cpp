/*
 * Limits calls by tag through one shared map of records. CanExecute counts a call and locks the
 * tag once the count passes its limit, then refuses until the lock has run out. Update, run at
 * intervals, empties windows that have ended, so calls spread thinly over time never add up to a
 * lock.
 */
#include "quillmoor/kit/throttling/throttle_utils.h"

#include <map>

#include "quillmoor/platform/base/app_static.h"
#include "quillmoor/platform/engine/frames.h"

namespace quillmoor::kit {
namespace {

// The transparent comparator lets Find look up a string_view without building a string.
AppStatic<std::map<std::string, ThrottleConfig, std::less<>>> throttleConfigs;

ThrottleConfig* Find(std::string_view tag) {
  const auto found = throttleConfigs->find(tag);
  return found == throttleConfigs->end() ? nullptr : &found->second;
}

void Unlock(ThrottleConfig& config) {
  config.IsLocked = false;
  config.CurrentCounts = 0;
}

void LockFrom(std::int64_t now, ThrottleConfig& config) {
  config.IsLocked = true;
  config.HasLockedCounts += 1;
  // The counter is raised first, so the first lock already holds one DeltaTimes: a base of 1000
  // and a delta of 500 give 1500 ms, then 2000.
  config.LockTimes = config.BaseLockTime + std::int64_t{config.DeltaTimes} * config.HasLockedCounts;
  config.LastLockedTime = now;
}

}  // namespace

void ThrottleUtils::AddThrottleMethod(ThrottleConfig config) {
  // The key must be read before the move below empties config.
  auto& record = (*throttleConfigs)[config.Tag];
  record = std::move(config);
}

void ThrottleUtils::RemoveThrottleMethod(std::string_view tag) {
  throttleConfigs->erase(std::string(tag));
}

bool ThrottleUtils::CanExecute(std::string_view tag) {
  auto* config = Find(tag);
  if (!config) return true;
  const auto now = GetTime();
  if (config->IsLocked) {
    if (now - config->LastLockedTime < config->LockTimes) return false;
    Unlock(*config);
  }
  // The first call of an empty window starts its time.
  if (config->CurrentCounts++ == 0) config->CurrentLifeStartTime = now;
  if (config->CurrentCounts <= config->LimitCounts) return true;
  LockFrom(now, *config);
  return false;
}

void ThrottleUtils::ReFreshThrottleMethod(std::string_view tag, ReFreshThrottleType type) {
  auto* config = Find(tag);
  if (!config) return;
  Unlock(*config);
  if (type == ReFreshThrottleType::Complete) config->HasLockedCounts = 0;
}

void ThrottleUtils::StartNewLife(ThrottleConfig& config) {
  config.CurrentCounts = 0;
  config.CurrentLifeStartTime = GetTime();
}

void ThrottleUtils::Update() {
  const auto now = GetTime();
  for (auto& [tag, config] : *throttleConfigs) {
    // A tag that was never locked has zeros here and passes at once; a start of -1 means no call
    // has opened a window yet.
    const bool lockIsOver = now - config.LastLockedTime > config.LockTimes;
    const bool windowIsOver = config.CurrentLifeStartTime > 0 && now - config.CurrentLifeStartTime > config.DetectTimes;
    if (lockIsOver && windowIsOver) StartNewLife(config);
  }
}

std::int64_t ThrottleUtils::GetTime() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Time::UnscaledElapsed()).count();
}

}  // namespace quillmoor::kit
