#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "quillmoor/platform/async/task.h"

// The load of the HTTP benchmarks: so many calls, so many at a time.

namespace quillmoor::bench {

inline constexpr int kCalls = 20'000;
inline constexpr int kCallsInFlight = 64;

// `lane` makes that many calls, one after the other. Throws what a lane throws.
double SecondsOfLanes(const std::function<Task<>(int calls)>& lane, int inFlight = kCallsInFlight);

struct BarePost {
  std::string Url;
  // Each as "Name: value".
  std::vector<std::string> Headers;
  std::string Body;
  std::function<void(std::string_view body)> OnReply;
};

// The floor: the same load through libcurl's multi interface alone, on the calling thread.
double SecondsOfBarePosts(const BarePost& post);

}  // namespace quillmoor::bench
