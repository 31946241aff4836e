#pragma once

#include <string>

#include "quillmoor/platform/async/stream.h"

// Toasts and the loading window on the SDK canvas, through the accounts layer's hooks. Main thread only.

namespace quillmoor::realname {

// After this long a loading window closes by itself.
inline constexpr float kLoadingSeconds = 30;

void ShowToast(const std::string& text);

// Shows the loading window until the subscription ends.
Subscription ShowLoading(float seconds = kLoadingSeconds);

// Shows the loading window for each subscriber, starts the work, and hides the window just before the result is passed
// on, on the main thread, or when there will be none.
template <class Start, class Work = std::invoke_result_t<const Start&>>
Work WhileLoading(Start start, float seconds = kLoadingSeconds) {
  return Work::Defer([start = std::move(start), seconds] {
    const auto loading = std::make_shared<Subscription>(ShowLoading(seconds));
    return start().ObserveOnMainThread().Do([loading](const auto&) { loading->Reset(); });
  });
}

}  // namespace quillmoor::realname
