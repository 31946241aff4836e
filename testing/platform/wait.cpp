#include "testing/platform/wait.h"

#include <thread>

#include <fmt/core.h>

namespace quillmoor::test {

using namespace std::chrono_literals;

void WaitUntil(const std::function<bool()>& condition, const std::function<void()>& step, std::source_location caller) {
  const auto limit = std::chrono::steady_clock::now() + 1min;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > limit) {
      throw std::runtime_error(fmt::format("{}:{}: waited in vain", caller.file_name(), caller.line()));
    }
    step();
    std::this_thread::sleep_for(200us);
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
