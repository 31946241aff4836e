/*
 * Counts the heap allocations of frames in which the server-time and anti-addiction pollers are
 * running but have little to do, with a limit of none. A manual clock drives the engine, so the
 * stretch of time is the same on every run and takes no real waiting.
 */
#include "bench/harness.h"
#include "quillmoor/platform/engine/engine.h"
#include "quillmoor/platform/engine/frames.h"
#include "quillmoor/realname/anti_addiction_client.h"
#include "quillmoor/realname/anti_addiction_poller.h"
#include "quillmoor/realname/real_name_client.h"
#include "quillmoor/realname/time/server_time_poller.h"

namespace quillmoor::bench {
namespace {

// 28 s from just after the poller's first frame: two steps of the server's clock, and no play check.
Measurement PollingFrameAllocations() {
  ManualClock clock;
  Engine engine({});
  const auto run = [&](int frames) {
    for (int frame = 0; frame < frames; ++frame) {
      clock.Advance(Time::kFixedStep);
      engine.Step();
    }
  };
  const auto realName = realname::RealNameClient::Create(std::make_shared<net::HttpClient>(), "");
  realname::ServerTimePoller::Instance().Initialize(false, Instant::UtcNow());
  realname::AntiAddictionPoller::Instance().StartPolling(realName, realname::AntiAddictionClient::Create(realName));
  // Lets the pollers take their first frames before counting begins.
  run(5);
  // The number of frames sets the time covered, so a change to it or to the fixed step could bring
  // a play check into the count.
  return {static_cast<double>(AllocationsOf([&] { run(1400); })), "in 1,400 frames between two play checks"};
}

}  // namespace
}  // namespace quillmoor::bench

int main(int argc, char** argv) {
  using namespace quillmoor::bench;
  return RunRows(argc, argv, {{"polling_frame_allocations", 0, PollingFrameAllocations}});
}
