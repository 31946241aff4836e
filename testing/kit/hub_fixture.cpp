/*
 * Builds up a game configuration in memory, then brings up the agent hub from its packaged form.
 * The Add functions append agents to the lists in the configuration's BuildConfig, and CreateHub
 * writes the whole of it out before the start-up hook runs. Agents therefore have to be added
 * before CreateHub or StartHub, as the packaged file does not follow later changes to `Config`.
 */
#include "testing/kit/hub_fixture.h"

#include "testing/kit/packaged_config.h"

namespace quillmoor::test {
namespace {

// The list holds shared pointers, so the returned reference stays good when later additions make
// the vector reallocate.
template <class Config, class EngineAgent>
Config& Add(std::vector<std::shared_ptr<Config>>& configs, kit::AndroidAgentType javaAgent, EngineAgent agent) {
  auto& config = *configs.emplace_back(std::make_shared<Config>());
  config.engineAgent = agent;
  config.androidAgentInfo = {.androidAgent = javaAgent};
  return config;
}

}  // namespace

kit::AccountAgentConfig& AddAccountAgent(kit::GameConfig& config, kit::UniversalSdkType type,
                                         kit::AndroidAgentType javaAgent, kit::EngineAccountAgent agent) {
  auto& added = Add(config.Distro.BuildConfig.accountAgentConfigs, javaAgent, agent);
  added.universalType = type;
  return added;
}

kit::AdAgentConfig& AddAdAgent(kit::GameConfig& config, kit::AndroidAgentType javaAgent, kit::EngineAdAgent agent) {
  return Add(config.Distro.BuildConfig.adAgentConfigs, javaAgent, agent);
}

kit::SpecialAgentConfig& AddSpecialAgent(kit::GameConfig& config, kit::AndroidAgentType javaAgent,
                                         kit::EngineSpecialAgent agent) {
  return Add(config.Distro.BuildConfig.specialAgentConfigs, javaAgent, agent);
}

HubFixture::HubFixture()
    : Config{.Id = "game-1", .Name = "Game", .Version = "1.0", .Distro = {.Id = "distro-1", .Name = "Distro"}} {}

kit::AgentHub& HubFixture::CreateHub() {
  PackageGameConfig(Config);
  kit::AgentHub::CreateHubOnStart();
  return Hub();
}

kit::AgentHub& HubFixture::StartHub() {
  CreateHub();
  // The Java agents are made from the same BuildConfig that was just packaged, so both sides agree
  // on which agents exist.
  Activity.CreateAgents(Config.Distro.BuildConfig);
  // One frame links the agents, and the next delivers their answers.
  Running->Step();
  Running->Step();
  return Hub();
}

}  // namespace quillmoor::test
