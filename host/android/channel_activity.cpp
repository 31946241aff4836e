/*
 * Plays the Java half of the channel SDKs, which answers the game with Scene messages.
 * CreateAgents builds the agents and tells the hub, getUnlinkAgent hands them out, and
 * callLinkAgent gives an agent the path to which it sends from then on. The activity's scripts
 * share the agent list with ChannelActivity, so they also see a list that is set later.
 */
#include "host/android/channel_activity.h"

#include "quillmoor/kit/agents/agent_hub.h"
#include "quillmoor/platform/engine/scene.h"

namespace quillmoor::host {
namespace {

using kit::AgentHub;
using kit::AndroidAgentType;

// The first agent of the class that is still free, or else its last: a second round of linking finds them all taken.
JavaObject AgentToLink(const std::vector<JavaAgent>& agents, const std::string& className) {
  // Of two agents A and B of one class, A is returned while it is free, then B, and B again once
  // both are linked. This stays empty when no agent has the class.
  JavaObject taken;
  for (const auto& agent : agents) {
    if (AgentHub::JavaAgentClass(agent.Type()) != className) continue;
    if (!agent.Linked()) return agent.Handle();
    taken = agent.Handle();
  }
  return taken;
}

}  // namespace

JavaAgent::JavaAgent(JavaSide& java, AndroidAgentType type)
    : _type(type), _script(java.MakeObject(AgentHub::JavaAgentClass(type))) {
  _script->On("callLinkAgent", [path = _path](const JavaArgs& args) {
    path->Set(args.at(0).As<std::string>());
    return JavaValue();
  });
  // The handler holds a copy of the agent, and with it the script that holds the handler.
  // JavaSide's destructor breaks this cycle by clearing the scripts.
  _script->On("callShowAd", [self = *this](const JavaArgs& args) {
    for (const auto* message : {"recvAdShow", "recvAdComplete", "recvAdClose"}) {
      self.Send(message, args.at(0).As<std::string>());
    }
    return JavaValue();
  });
  _script->Returns("callIsAdReady", true).Returns("callGetChannelId", "0");
  AcceptLogins(std::string(kDefaultLogin));
  Answer("callLogout", "recvLogout");
}

void JavaAgent::Send(const std::string& message, const std::string& text) const {
  // The path is read at sending time, so answers set up before the link still go to the linked
  // object.
  Scene::PostMessage(_path->Get(), message, text);
}

void JavaAgent::Answer(const std::string& method, const std::string& message, const std::string& text) const {
  _script->On(method, [self = *this, message, text](const JavaArgs&) {
    self.Send(message, text);
    return JavaValue();
  });
}

ChannelActivity::ChannelActivity(JavaSide& java) : _java(java) {
  auto& activity = java.Activity();
  activity.On("getUnlinkAgent", [agents = _agents](const JavaArgs& args) {
    return AgentToLink(agents->Get(), args.at(0).As<std::string>());
  });
  activity.On("callInitSdk", [agents = _agents](const JavaArgs&) {
    for (const auto& agent : agents->Get()) {
      if (agent.Linked()) agent.Send("recvSdkInitSuccess");
    }
    return JavaValue();
  });
  activity.Returns("callGetChannelId", "0");
}

void ChannelActivity::CreateAgents(const kit::SdkConfig& build) {
  std::vector<JavaAgent> agents;
  const auto add = [&](const auto& configs) {
    for (const auto& config : configs) {
      if (config && config->androidAgentInfo) agents.emplace_back(_java, config->androidAgentInfo->androidAgent);
    }
  };
  add(build.accountAgentConfigs);
  add(build.adAgentConfigs);
  add(build.specialAgentConfigs);
  // Set before the message goes out, so that the hub finds the new agents when it asks.
  _agents->Set(std::move(agents));
  Send("recvAndroidAgentCreated");
}

JavaAgent ChannelActivity::Agent(AndroidAgentType type) const {
  for (const auto& agent : _agents->Get()) {
    if (agent.Type() == type) return agent;
  }
  throw Error(ErrorKind::NotFound, "There is no Java agent " + EnumName(type));
}

void ChannelActivity::RemoveAgent(AndroidAgentType type) {
  // Removes every agent of the type, where Agent returns the first, and sends the hub no message.
  _agents->With([type](auto& agents) { std::erase_if(agents, [type](auto& agent) { return agent.Type() == type; }); });
}

void ChannelActivity::Send(const std::string& message, const std::string& text) {
  Scene::PostMessage("AgentHub", message, text);
}

}  // namespace quillmoor::host
