#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string_view>

#include "quillmoor/platform/async/timers.h"
#include "quillmoor/platform/base/event.h"

namespace quillmoor::kit {

// A token bucket for each named group: a group admits `maxTokensPerSecond` calls at once and refills at that rate. Idle
// buckets are dropped every quarter of an hour. Any thread may call it.
class LeakyBucketThrottle {
 public:
  explicit LeakyBucketThrottle(std::int32_t maxTokensPerSecond, Duration bucketExpiryTime = std::chrono::minutes(30));
  ~LeakyBucketThrottle();

  // Whether a token was taken. Allocates only for a new group.
  bool TryAcquire(std::string_view group);

  void CleanupExpiredBuckets();

  // Cleans up a last time and stops the timer; tokens can still be taken.
  void Dispose();

  // Disposes every throttle that exists, in the order they were made. The agent hub's destruction calls it.
  static void DisposeAll();

 private:
  class Buckets;

  const std::shared_ptr<Buckets> _buckets;
  Subscription _hubDestroyed;
};

}  // namespace quillmoor::kit
