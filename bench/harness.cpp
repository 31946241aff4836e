#include "bench/harness.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <limits>
#include <new>

#include <fmt/core.h>

#include "quillmoor/platform/async/threads.h"
#include "quillmoor/platform/base/error.h"

namespace {

std::atomic<bool> counting = false;
std::atomic<std::uint64_t> allocations = 0;
thread_local std::uint64_t ownAllocations = 0;

void* Counted(void* memory) {
  if (!memory) throw std::bad_alloc();
  if (counting.load(std::memory_order_relaxed)) ++allocations, ++ownAllocations;
  return memory;
}

}  // namespace

// The standard library's operator delete frees what these allocate.
void* operator new(std::size_t size) {
  return Counted(std::malloc(std::max<std::size_t>(size, 1)));
}

void* operator new(std::size_t size, std::align_val_t alignment) {
  const auto unit = static_cast<std::size_t>(alignment);
  return Counted(std::aligned_alloc(unit, (size / unit + 1) * unit));
}

namespace quillmoor::bench {

int RunRows(int argc, char** argv, std::initializer_list<Row> rows) try {
  std::signal(SIGPIPE, SIG_IGN);
  BindMainThread();
  for (const auto& row : rows) {
    if (argc > 1 && row.Name != argv[1]) continue;
    const auto [figure, details] = row.Measure();
    fmt::print("{} {:.3g} {:g}  {}{}\n", row.Name, figure, row.Limit, details, figure > row.Limit ? "  (missed)" : "");
    std::fflush(stdout);
    ShutDownAsync();
  }
  return EXIT_SUCCESS;
} catch (const std::exception& error) {
  fmt::print(stderr, "{}: {}\n", argv[0], Describe(error));
  return EXIT_FAILURE;
}

double SecondsOf(const std::function<void()>& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

Measurement Ratio(const Contender& ours, const Contender& floor, int rounds) {
  auto ourBest = std::numeric_limits<double>::infinity();
  auto floorBest = ourBest;
  for (int round = 0; round < rounds; ++round) {
    ourBest = std::min(ourBest, ours.Run());
    floorBest = std::min(floorBest, floor.Run());
  }
  return {ourBest / floorBest, fmt::format("{} {:.4g} ms, {} {:.4g} ms, best of {}", ours.Name, ourBest * 1000,
                                           floor.Name, floorBest * 1000, rounds)};
}

std::uint64_t AllocationsOf(const std::function<void()>& work, Threads threads) {
  allocations = ownAllocations = 0;
  counting = true;
  work();
  counting = false;
  return threads == Threads::All ? allocations.load() : ownAllocations;
}

}  // namespace quillmoor::bench
