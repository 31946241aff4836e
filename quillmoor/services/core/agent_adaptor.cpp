/*
 * Waits for the agent hub: a look that finds it unready throws RetryException, Pause answers with
 * a delay or gives up, and Catch turns the final failure into false.
 */
#include "quillmoor/services/core/agent_adaptor.h"

#include "quillmoor/platform/base/log.h"

namespace quillmoor::services {
namespace {

using RetryException = AgentAdaptor::EnsureAgentHubInitializedRetryException;

// Failures are counted, so 30 looks have 29 pauses between them, about 14.5 seconds in all.
constexpr int kAttempts = 30;
constexpr std::chrono::milliseconds kPause(500);

Stream<bool> Look(const Weak<kit::AgentHub>& hub) {
  const bool ready = hub->Inited();
  LogInfo("Called and retrying... {}", ready ? "True" : "False");
  if (ready) return Stream<bool>::Just(true);
  LogError("agentHub not ready... False");
  throw RetryException();
}

Task<> Pause(std::exception_ptr error, int failures, std::stop_token stop) {
  // An error of another type ends the looking at once.
  if (!ErrorAs<RetryException>(error) || failures == kAttempts) return FailedTask(error);
  LogInfo("retrying... {}", MessageOf(error));
  return Delay(kPause, std::move(stop));
}

}  // namespace

Stream<bool> AgentAdaptor::EnsureInitialized() const {
  return Stream<bool>::Defer([hub = AgentHub] { return Look(hub); })
      .SubscribeOnMainThread()
      .RetryWhen(Pause)
      .Catch([](std::exception_ptr error) {
        LogException(error);
        return Stream<bool>::Just(false);
      });
}

void AgentAdaptor::Login() const {
  LogInfo("Login");
}

}  // namespace quillmoor::services
