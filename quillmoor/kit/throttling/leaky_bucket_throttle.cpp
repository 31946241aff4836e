/*
 * Limits how often each group may act by giving it a bucket of tokens that starts full and refills
 * with time. TryAcquire looks the bucket up under the lock of the map, then takes a token under
 * the bucket's own lock. A timer that rearms itself removes buckets left idle beyond the expiry
 * time, until Dispose or the shared disposals event cancels it.
 */
#include "quillmoor/kit/throttling/leaky_bucket_throttle.h"

#include <algorithm>
#include <atomic>
#include <map>

#include "quillmoor/platform/base/app_static.h"
#include "quillmoor/platform/base/log.h"
#include "quillmoor/platform/base/mutex.h"

namespace quillmoor::kit {
namespace {

using UtcTime = std::chrono::system_clock::time_point;

constexpr Duration kCleanupInterval = std::chrono::minutes(15);

// Every throttle's disposal, in the order they were made.
AppStatic<Event<>> disposals;

class Bucket {
 public:
  explicit Bucket(double maxTokens) : _maxTokens(maxTokens), _currentTokens(maxTokens) {}

  bool TryTake() {
    const Lock lock(_mutex);
    // Read under the lock: a reading overtaken by another thread's would look like a clock that was set back.
    const auto now = Clock::UtcNow();
    Refill(now);
    // A refused attempt counts as use too. Otherwise a group that keeps trying could expire and
    // come back with a full bucket.
    LastUsed = now;
    if (_currentTokens < 1) return false;
    _currentTokens -= 1;
    return true;
  }

  // Atomic because RemoveExpired reads and sets it without the bucket's mutex. It must stay
  // declared before _lastRefillTime, which starts from it.
  std::atomic<UtcTime> LastUsed = Clock::UtcNow();

 private:
  // A full bucket's worth flows in each second, fractions included: with a maximum of 4 and 1
  // token left, half a second gives 3 and two seconds give 4. A clock that was set back fills the
  // bucket.
  void Refill(UtcTime now) QM_REQUIRES(_mutex) {
    const double seconds = std::chrono::duration<double>(now - std::exchange(_lastRefillTime, now)).count();
    _currentTokens = seconds < 0 ? _maxTokens : std::min(_maxTokens, _currentTokens + seconds * _maxTokens);
  }

  const double _maxTokens;
  Mutex _mutex;
  double _currentTokens QM_GUARDED_BY(_mutex);
  UtcTime _lastRefillTime QM_GUARDED_BY(_mutex) = LastUsed;
};

}  // namespace

// Shared with the timer and the hub's hook, which hold it weakly.
class LeakyBucketThrottle::Buckets : public std::enable_shared_from_this<Buckets> {
 public:
  Buckets(std::int32_t maxTokens, Duration expiryTime) : _maxTokens(maxTokens), _expiryTime(expiryTime) {}

  // The shared pointer keeps a bucket alive for its caller even if a clean-up erases it meanwhile.
  std::shared_ptr<Bucket> Of(std::string_view group) {
    {
      const ReadLock reading(_groupsMutex);
      if (const auto found = _groups.find(group); found != _groups.end()) return found->second;
    }
    const WriteLock writing(_groupsMutex);
    // Another thread may have added the group between the two locks; try_emplace then keeps that
    // bucket and drops this one.
    return _groups.try_emplace(std::string(group), std::make_shared<Bucket>(_maxTokens)).first->second;
  }

  void Cleanup() {
    for (const auto& group : RemoveExpired()) LogInfo("Removing expired bucket: {}", group);
  }

  void ScheduleCleanup() {
    const Lock lock(_timerMutex);
    if (_disposed) return;
    _cleanupTimer = Timer(kCleanupInterval, [weak = weak_from_this()] {
      const auto self = weak.lock();
      if (!self) return;
      // Rearmed first, so that a clean-up that throws does not end the cycle.
      self->ScheduleCleanup();
      self->Cleanup();
    });
  }

  void Dispose() {
    // A failure here is logged and must not keep the timer from being cancelled.
    LogFailureOf([this] { Cleanup(); });
    {
      const Lock lock(_timerMutex);
      // Set under the timer's lock, so a callback already running cannot arm a new timer
      // afterwards. TryAcquire does not look at it and goes on working.
      _disposed = true;
      _cleanupTimer.Cancel();
    }
    LogInfo("LeakyBucketThrottle disposed");
  }

 private:
  std::vector<std::string> RemoveExpired() {
    const WriteLock writing(_groupsMutex);
    const auto now = Clock::UtcNow();
    // After the clock was set back past every last use, nothing would expire until it had caught up.
    if (std::ranges::all_of(_groups, [now](const auto& entry) { return now < entry.second->LastUsed.load(); })) {
      for (const auto& [group, bucket] : _groups) bucket->LastUsed = now;
    }
    std::vector<std::string> expired;
    for (const auto& [group, bucket] : _groups) {
      // In the coarser unit, which holds any expiry time.
      const auto idle = std::chrono::duration_cast<Duration>(now - bucket->LastUsed.load());
      if (idle > _expiryTime) expired.push_back(group);
    }
    // Erased in a second pass, as erasing inside the loop above would invalidate its iterator.
    for (const auto& group : expired) _groups.erase(group);
    return expired;
  }

  const std::int32_t _maxTokens;
  const Duration _expiryTime;

  SharedMutex _groupsMutex;
  std::map<std::string, std::shared_ptr<Bucket>, std::less<>> _groups QM_GUARDED_BY(_groupsMutex);

  Mutex _timerMutex;
  Timer _cleanupTimer QM_GUARDED_BY(_timerMutex);
  bool _disposed QM_GUARDED_BY(_timerMutex) = false;
};

LeakyBucketThrottle::LeakyBucketThrottle(std::int32_t maxTokensPerSecond, Duration bucketExpiryTime)
    : _buckets(std::make_shared<Buckets>(maxTokensPerSecond, bucketExpiryTime)) {
  // Not possible in the constructor of Buckets, where weak_from_this is still empty and the timer
  // would do nothing.
  _buckets->ScheduleCleanup();
  _hubDestroyed = disposals->Subscribe([weak = std::weak_ptr(_buckets)] {
    if (const auto buckets = weak.lock()) buckets->Dispose();
  });
}

LeakyBucketThrottle::~LeakyBucketThrottle() = default;

bool LeakyBucketThrottle::TryAcquire(std::string_view group) {
  return _buckets->Of(group)->TryTake();
}

void LeakyBucketThrottle::CleanupExpiredBuckets() {
  _buckets->Cleanup();
}

void LeakyBucketThrottle::Dispose() {
  _buckets->Dispose();
}

void LeakyBucketThrottle::DisposeAll() {
  disposals->Raise();
}

}  // namespace quillmoor::kit
