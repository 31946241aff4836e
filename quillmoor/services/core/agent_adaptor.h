#pragma once

#include "quillmoor/kit/agents/agent_hub.h"
#include "quillmoor/platform/async/stream.h"

namespace quillmoor::services {

// The service core's hold on the agent hub. Main thread only.
class AgentAdaptor {
 public:
  class EnsureAgentHubInitializedRetryException : public Error {
   public:
    EnsureAgentHubInitializedRetryException()
        : Error(ErrorKind::InvalidOperation, "EnsureAgentHubInitializedRetryException") {}
  };

  // Starts for each subscriber.
  // Yields whether the hub was ready within 30 looks, half a second apart. It never fails.
  Stream<bool> EnsureInitialized() const;
  void Login() const;

  const Weak<kit::AgentHub> AgentHub = &kit::AgentHub::Instance();
};

}  // namespace quillmoor::services
