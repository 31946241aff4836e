#pragma once

#include <stop_token>

#include "quillmoor/platform/async/stream.h"

namespace quillmoor {

// Starts for each subscriber.
// Yields once when a stop is requested, on the thread that requests it: what `TakeUntil` needs of a token.
inline Stream<Unit> WhenStopped(std::stop_token stop) {
  return Stream<Unit>::Create([stop = std::move(stop)](Emitter<Unit> out) {
    using Callback = std::stop_callback<std::function<void()>>;
    out.Hold(Subscription([callback = std::make_unique<Callback>(stop, [out] { out.Finish({}); })] {}));
  });
}

}  // namespace quillmoor
