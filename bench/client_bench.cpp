#include <unistd.h>

#include "bench/harness.h"
#include "launcher/tour.h"
#include "quillmoor/platform/engine/frames.h"

namespace quillmoor::bench {
namespace {

// Four seconds, which fit between two polls.
constexpr int kFrames = 200;

Measurement IdleFrameAllocations() {
  const auto folder = std::filesystem::temp_directory_path() / fmt::format("idle-{}", getpid());
  const ScopeExit cleanUp([&] { std::filesystem::remove_all(folder); });
  const launcher::Installation installation(folder);
  launcher::Tour tour(installation);
  for (const auto& step : launcher::TourSteps()) {
    step.Play(tour);
    if (tour.Game().Chat()) break;
  }
  // The countdown of the last verification code runs out, and the replies that fall due meanwhile arrive.
  tour.Pass(std::chrono::minutes(1));
  const auto settled = Clock::Now() + std::chrono::milliseconds(500);
  tour.Until("the replies", [&] { return Clock::Now() >= settled; });

  // The broker connection checks itself once a second on a worker, which is no part of a frame.
  std::uint64_t allocations = 0;
  for (int frame = 0; frame < kFrames; ++frame) {
    tour.Clock().Advance(Time::kFixedStep);
    allocations += AllocationsOf([&] { tour.Game().Phone().Engine.Step(); }, Threads::Calling);
  }
  return {static_cast<double>(allocations), "in 200 frames of the main thread: hub running, logged in, chat connected"};
}

}  // namespace
}  // namespace quillmoor::bench

int main(int argc, char** argv) {
  using namespace quillmoor::bench;
  return RunRows(argc, argv, {{"idle_frame_allocations", 0, IdleFrameAllocations}});
}
