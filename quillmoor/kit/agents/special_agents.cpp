#include "quillmoor/kit/agents/special_agents.h"

#include "quillmoor/kit/agents/agent_hub.h"

namespace quillmoor::kit {

BaseSpecialAgent::BaseSpecialAgent() {
  Receive("callShare", &BaseSpecialAgent::callShare);
  Receive("callCustomerService", &BaseSpecialAgent::callCustomerService);
  Receive("recvCaptureImage", &BaseSpecialAgent::recvCaptureImage);
  Receive("recvDoShare", &BaseSpecialAgent::recvDoShare);
  Receive("recvShareSuccess", &BaseSpecialAgent::recvShareSuccess);
}

TapTapSpecialAgent::TapTapSpecialAgent() {
  Receive("recvCancelUpdate", &TapTapSpecialAgent::recvCancelUpdate);
}

void TapTapSpecialAgent::recvCancelUpdate(const std::string& extra) {
  Hub().Callback().OnCancelUpdate(extra);
}

}  // namespace quillmoor::kit
