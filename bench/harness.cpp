/*
 * Runs the rows of a benchmark program and supplies the measuring tools behind them: clocks, a
 * paired ratio and a count of allocations. RunRows calls a row's Measure, which usually goes
 * through Ratio or AllocationsOf, and prints the figure against its limit. The replaced operator
 * new feeds process-wide counters that AllocationsOf resets, switches on and reads, so two such
 * measurements must not nest or overlap.
 */
#include "bench/harness.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <new>
#include <string>
#include <vector>

#include <fmt/core.h>
#include <unistd.h>

#include "quillmoor/platform/async/threads.h"
#include "quillmoor/platform/base/error.h"

namespace {

std::atomic<bool> counting = false;
std::atomic<std::uint64_t> allocations = 0;
// Each thread has its own copy. AllocationsOf resets and reads the copy of the thread that calls
// it, which is how Threads::Calling leaves the others out.
thread_local std::uint64_t ownAllocations = 0;

void* Counted(void* memory) {
  if (!memory) throw std::bad_alloc();
  // Tallied after the null check, so an allocation that fails is not counted.
  if (counting.load(std::memory_order_relaxed)) ++allocations, ++ownAllocations;
  return memory;
}

// QUILLMOOR_BENCH_ROUNDS=1 runs each ratio once, so that a program under callgrind can count what one round costs.
int RoundsOr(int rounds) {
  const char* const asked = std::getenv("QUILLMOOR_BENCH_ROUNDS");
  // Text that is not a number reads as 0 and becomes 1, so a value that is set still gives at
  // least one round.
  return asked ? std::max(1, std::atoi(asked)) : rounds;
}

double CallerCpuSeconds() {
  // This clock stands still while the thread waits, so time blocked on a reply does not count.
  timespec spent{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &spent);
  return static_cast<double>(spent.tv_sec) + static_cast<double>(spent.tv_nsec) / 1e9;
}

std::string FirstLineOf(const std::filesystem::path& path) {
  std::string line;
  // A file that cannot be opened leaves the line empty, which ClientCpuSeconds takes as a thread
  // that has gone.
  std::getline(std::ifstream(path), line);
  return line;
}

// The library names its threads; a test server's threads keep the program's name. None of the client's threads ends
// while the program runs, so what they spent stays counted.
bool IsClientThread(const std::filesystem::path& task) {
  const auto name = FirstLineOf(task / "comm");
  return name == "network" || name == "worker" || task.filename() == std::to_string(gettid());
}

// From the kernel's count of each thread's time on a processor, in nanoseconds.
double ClientCpuSeconds() {
  double seconds = 0;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
    // A thread that has just ended has nothing left to read.
    const auto spent = FirstLineOf(task.path() / "schedstat");
    // stod stops at the first space, so "1500000000 20 3" gives 1.5 s.
    if (!spent.empty() && IsClientThread(task.path())) seconds += std::stod(spent) / 1e9;
  }
  return seconds;
}

}  // namespace

// The standard library's operator delete frees what these allocate.
void* operator new(std::size_t size) {
  // malloc may return null for 0 bytes, which Counted would take for a lack of memory.
  return Counted(std::malloc(std::max<std::size_t>(size, 1)));
}

void* operator new(std::size_t size, std::align_val_t alignment) {
  const auto unit = static_cast<std::size_t>(alignment);
  // aligned_alloc wants a multiple of the alignment: 100 bytes at 64 become 128. The added unit
  // also keeps a size of 0 from asking for nothing.
  return Counted(std::aligned_alloc(unit, (size / unit + 1) * unit));
}

namespace quillmoor::bench {

int RunRows(int argc, char** argv, std::initializer_list<Row> rows) try {
  // Otherwise a write to a connection that the other end has closed would end the process instead
  // of returning an error.
  std::signal(SIGPIPE, SIG_IGN);
  BindMainThread();
  for (const auto& row : rows) {
    if (argc > 1 && row.Name != argv[1]) continue;
    const auto [figure, details] = row.Measure();
    // A figure above its limit adds "(missed)" to the line and leaves the exit status alone; an
    // exception from a row ends the run with a failure.
    fmt::print("{} {:.3g} {:g}  {}{}\n", row.Name, figure, row.Limit, details, figure > row.Limit ? "  (missed)" : "");
    std::fflush(stdout);
    ShutDownAsync();
  }
  return EXIT_SUCCESS;
} catch (const std::exception& error) {
  fmt::print(stderr, "{}: {}\n", argv[0], Describe(error));
  return EXIT_FAILURE;
}

// Takes a copy, since it sorts. Needs at least one value; an even count gives the mean of the
// middle two, so 1, 2, 4, 10 gives 3.
double Median(std::vector<double> values) {
  std::ranges::sort(values);
  const auto middle = values.size() / 2;
  return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

double SecondsOf(const std::function<void()>& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

Cost CostOf(const std::function<void()>& work) {
  // Walking /proc is the slowest of these readings, so it comes first and last, outside the spans
  // of the process's and the caller's clocks.
  const auto clientStart = ClientCpuSeconds();
  const auto cpuStart = std::clock();
  const auto callerStart = CallerCpuSeconds();
  const double seconds = SecondsOf(work);
  const auto callerSeconds = CallerCpuSeconds() - callerStart;
  const auto cpuSeconds = static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC;
  return {seconds, cpuSeconds, callerSeconds, ClientCpuSeconds() - clientStart};
}

Measurement Ratio(const Contender& ours, const Contender& floor, int rounds) {
  rounds = RoundsOr(rounds);
  std::vector<double> ratios, ourCosts, floorCosts;
  for (int round = 0; round < rounds; ++round) {
    const bool oursFirst = round % 2 == 0;
    const double first = (oursFirst ? ours : floor).Run();
    const double second = (oursFirst ? floor : ours).Run();
    ourCosts.push_back(oursFirst ? first : second);
    floorCosts.push_back(oursFirst ? second : first);
    // Each round is divided on its own and the median taken afterwards: 1.0, 1.3 and 1.1 give 1.1,
    // so one disturbed round does not move the figure far.
    ratios.push_back(ourCosts.back() / floorCosts.back());
  }
  const auto [lowest, highest] = std::ranges::minmax(ratios);
  // The details multiply the costs by 1000 and call them ms, so Run has to return seconds for them
  // to read right. At least one round is needed for the medians.
  return {Median(ratios),
          fmt::format("{:.3g} to {:.3g} over {} rounds; {} {:.4g} ms, {} {:.4g} ms, medians", lowest, highest, rounds,
                      ours.Name, Median(ourCosts) * 1000, floor.Name, Median(floorCosts) * 1000)};
}

std::uint64_t AllocationsOf(const std::function<void()>& work, Threads threads) {
  allocations = ownAllocations = 0;
  counting = true;
  work();
  counting = false;
  return threads == Threads::All ? allocations.load() : ownAllocations;
}

}  // namespace quillmoor::bench
