#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "bench/harness.h"
#include "quillmoor/platform/async/task.h"

// The load of the HTTP benchmarks: so many calls, so many at a time, and what bare libcurl pays for the same.

namespace quillmoor::bench {

inline constexpr int kCalls = 10'000;
inline constexpr int kCallsInFlight = 64;

// Fewer, since each waits for the one before.
inline constexpr int kCallsInTurn = 2'000;

// `lane` makes that many calls, one after the other, in `inFlight` lanes side by side. Throws what a lane throws.
Cost CostOfLanes(const std::function<Task<>(int calls)>& lane, int inFlight = kCallsInFlight, int calls = kCalls);

struct BarePost {
  std::string Url;
  // Each as "Name: value".
  std::vector<std::string> Headers;
  std::string Body;
  std::function<void(std::string_view body)> OnReply;

  // For HTTPS, the root that libcurl's own verification trusts, in PEM.
  std::string TrustedRoot;
};

// The floor: the same load through libcurl's multi interface alone, on the calling thread, on connections that are
// open before the timing starts. The multi holds at most as many transfers as the client opens connections to a host,
// and takes the next as one finishes, as the client's network thread does.
Cost CostOfBarePosts(const BarePost& post);

// The floor of calls made one at a time: `curl_easy_perform` on one handle, which keeps its connection.
Cost CostOfBarePostsInTurn(const BarePost& post);

// The floor of calls made one at a time that cross threads as the client's do: libcurl's multi interface on a thread
// of its own, which takes each post from the caller, while the caller waits for the reply on a future.
Cost CostOfBarePostsHandedOver(const BarePost& post);

}  // namespace quillmoor::bench
