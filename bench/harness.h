#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

// What the benchmark programs share. A figure is a count, or a ratio to a floor that is measured in the same run.

namespace quillmoor::bench {

struct Measurement {
  double Figure = 0;
  std::string Details;
};

struct Row {
  std::string_view Name;
  double Limit = 0;
  std::function<Measurement()> Measure;
};

// The body of a benchmark program's main: prints "<name> <figure> <limit> <details>" for each row, or only for the row
// that the first argument names.
int RunRows(int argc, char** argv, std::initializer_list<Row> rows);

double SecondsOf(const std::function<void()>& work);
double Median(std::vector<double> values);

// What some work cost: the time that passed, the processor time that all the process's threads spent meanwhile, the
// share of it that the calling thread spent, and the share of the client's side: the calling thread's with the
// library's own threads' (the network thread and the workers), which leaves out a test server in the same process.
struct Cost {
  double Seconds = 0;
  double CpuSeconds = 0;
  double CallerCpuSeconds = 0;
  double ClientCpuSeconds = 0;
};

Cost CostOf(const std::function<void()>& work);

// One side of a ratio. `Run` gives the seconds it took, or another cost, so that it can leave its set-up out.
struct Contender {
  std::string_view Name;
  std::function<double()> Run;
};

// Measures the two in alternating rounds, the first of each pair taking turns, and gives the median of the rounds'
// ratios of the first to the second, with the lowest and highest beside it. Load that comes and goes on the machine
// falls on both sides of a pair alike. A round's ratio moves with how the machine's threads happen to be scheduled, so
// the median takes several.
Measurement Ratio(const Contender& ours, const Contender& floor, int rounds = 11);

enum class Threads { All, Calling };

// How often operator new is called while `work` runs.
std::uint64_t AllocationsOf(const std::function<void()>& work, Threads threads = Threads::All);

}  // namespace quillmoor::bench
