#include "testing/platform/wait.h"

#include <thread>

#include <fmt/core.h>

namespace quillmoor::test {

using namespace std::chrono_literals;

bool HoldsWithin(std::chrono::nanoseconds limit, const std::function<bool()>& condition,
                 const std::function<void()>& step) {
  const auto giveUp = std::chrono::steady_clock::now() + limit;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > giveUp) return false;
    step();
    std::this_thread::sleep_for(200us);
  }
  return true;
}

void WaitUntil(const std::function<bool()>& condition, const std::function<void()>& step, std::source_location caller) {
  if (!HoldsWithin(1min, condition, step)) {
    throw std::runtime_error(fmt::format("{}:{}: waited in vain", caller.file_name(), caller.line()));
  }
}

std::optional<ErrorKind> KindThrownBy(const std::function<void()>& work) {
  try {
    work();
    return std::nullopt;
  } catch (...) {
    return KindOf(std::current_exception());
  }
}

}  // namespace quillmoor::test
