#pragma once

#include "host/android/channel_activity.h"
#include "host/android/device_services.h"
#include "quillmoor/kit/agents/agent_hub.h"
#include "quillmoor/kit/config/game_config.h"
#include "testing/platform/engine_fixture.h"

namespace quillmoor::test {

// Each adds an agent to the build, and gives its configuration for further changes.
kit::AccountAgentConfig& AddAccountAgent(kit::GameConfig& config, kit::UniversalSdkType type,
                                         kit::AndroidAgentType javaAgent,
                                         kit::EngineAccountAgent agent = kit::EngineAccountAgent::AndroidAccountAgent);
kit::AdAgentConfig& AddAdAgent(kit::GameConfig& config, kit::AndroidAgentType javaAgent,
                               kit::EngineAdAgent agent = kit::EngineAdAgent::AndroidAdAgent);
kit::SpecialAgentConfig& AddSpecialAgent(kit::GameConfig& config, kit::AndroidAgentType javaAgent,
                                         kit::EngineSpecialAgent agent = kit::EngineSpecialAgent::AndroidSpecialAgent);

// A running app whose phone has a channel activity and the device's services. Change `Config`, then start the hub.
class HubFixture : public EngineFixture {
 protected:
  HubFixture();

  // Packages `Config` and runs the start-up hook. The agents exist, but are not linked.
  kit::AgentHub& CreateHub();

  // Goes on until the agents are linked and their SDKs initialised. The clock does not move. Works after a Restart too.
  kit::AgentHub& StartHub();

  static kit::AgentHub& Hub() { return kit::AgentHub::Instance(); }

  // Game "game-1" in version "1.0", as distro "distro-1", without agents.
  kit::GameConfig Config;
  host::ChannelActivity Activity{*JavaSide};
  host::DeviceServices Phone{*JavaSide};
};

}  // namespace quillmoor::test
