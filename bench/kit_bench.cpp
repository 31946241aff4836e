/*
 * Counts the heap allocations that the throttles make in steady use, with a limit of none.
 * RunningHub brings up an engine, a Java side and a hub with two agents, and steps them by a
 * manual clock. ThrottleAllocations then alternates a frame, which is not counted, with one call
 * of each throttle, which is.
 */
#include "bench/harness.h"
#include "host/android/channel_activity.h"
#include "quillmoor/kit/agents/agent_hub.h"
#include "quillmoor/kit/config/sdk_config_manager.h"
#include "quillmoor/kit/throttling/leaky_bucket_throttle.h"
#include "quillmoor/kit/throttling/throttle_utils.h"
#include "quillmoor/platform/engine/engine.h"
#include "quillmoor/platform/engine/frames.h"

namespace quillmoor::bench {
namespace {

constexpr int kFrames = 1000;

// An app whose hub has an account agent and an ad agent, both linked and initialised.
class RunningHub {
 public:
  RunningHub() {
    // The order matters: the configuration is set before the hub is created, the agents are made
    // from the same build settings, and the frames that follow give the hub time to start before
    // the check.
    const auto config = std::make_shared<kit::GameConfig>();
    auto& build = config->Distro.BuildConfig;
    AddAgent(build.accountAgentConfigs, kit::AndroidAgentType::OppoAccount);
    AddAgent(build.adAgentConfigs, kit::AndroidAgentType::OppoAd);
    kit::SdkConfigManager::SetGameConfig(config);
    kit::AgentHub::CreateHubOnStart();
    _activity.CreateAgents(build);
    for (int frame = 0; frame < 5; ++frame) Step();
    if (!kit::AgentHub::Instance().Inited()) throw Error(ErrorKind::InvalidOperation, "The hub did not start.");
  }

  void Step() {
    // The clock moves first, so that the step sees one fixed step of time gone by.
    _clock.Advance(Time::kFixedStep);
    _engine.Step();
  }

 private:
  template <class Config>
  static void AddAgent(std::vector<std::shared_ptr<Config>>& configs, kit::AndroidAgentType type) {
    configs.emplace_back(std::make_shared<Config>())->androidAgentInfo = {.androidAgent = type};
  }

  ManualClock _clock;
  // Declared before the activity, which is built from a reference to it, and the engine, which
  // shares it.
  const std::shared_ptr<host::JavaSide> _java = std::make_shared<host::JavaSide>("");
  host::ChannelActivity _activity{*_java};
  Engine _engine{{.Java = _java}};
};

// The frames in between let windows end, locks run out and the bucket refill.
Measurement ThrottleAllocations() {
  // A string this long lives on the heap, so a throttle that copied the name into a std::string
  // would show in the count.
  constexpr auto kName = "a name too long for a string's own buffer";
  RunningHub app;
  kit::ThrottleUtils::AddThrottleMethod({.Tag = kName, .DetectTimes = 100, .LimitCounts = 3, .BaseLockTime = 50});
  kit::LeakyBucketThrottle buckets(2);
  // The first use of the name comes before the count, so set-up that happens once does not count
  // as a cost of each call.
  buckets.TryAcquire(kName);

  std::uint64_t allocations = 0;
  for (int frame = 0; frame < kFrames; ++frame) {
    app.Step();
    allocations += AllocationsOf([&] {
      kit::ThrottleUtils::CanExecute(kName);
      kit::ThrottleUtils::Update();
      buckets.TryAcquire(kName);
    });
  }
  // The sum over all frames, not a mean, so a single allocation in 1,000 frames misses the limit
  // of 0. The text repeats kFrames and has to change with it.
  return {static_cast<double>(allocations), "in 1,000 calls of each throttle"};
}

}  // namespace
}  // namespace quillmoor::bench

int main(int argc, char** argv) {
  using namespace quillmoor::bench;
  return RunRows(argc, argv, {{"throttle_allocations", 0, ThrottleAllocations}});
}
