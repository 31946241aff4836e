#include "quillmoor/kit/agents/sdk_agent.h"

#include "quillmoor/kit/agents/agent_hub.h"
#include "quillmoor/kit/storage/json_util.h"
#include "quillmoor/platform/base/log.h"
#include "quillmoor/platform/engine/scene.h"

namespace quillmoor::kit {

SdkAgent::SdkAgent() {
  Receive("recvSdkInitSuccess", &SdkAgent::recvSdkInitSuccess);
}

SdkAgent& SdkAgent::Setup(std::shared_ptr<AgentConfig> config) {
  agentConfig = std::move(config);
  Init();
  return *this;
}

void SdkAgent::LinkAgent(JavaObject androidAgent) {
  if (!androidAgent) return LogError("{} Link Failed : AndroidAgent is Null!", Object().Name());
  _androidAgent = std::move(androidAgent);
  const bool hasParams = agentConfig && agentConfig->sdkParams;
  Call("callLinkAgent", GetPath(), hasParams ? JsonUtil::ToJson(*agentConfig->sdkParams) : "");
}

void SdkAgent::Set(std::string_view fieldName, const JavaValue& val) const {
  if (ExpectLinked()) _androidAgent.Set(fieldName, val);
}

void SdkAgent::SetStatic(std::string_view fieldName, const JavaValue& val) const {
  if (ExpectLinked()) _androidAgent.SetStatic(fieldName, val);
}

JavaObject SdkAgent::GetRawObject() const {
  return ExpectLinked() ? _androidAgent : JavaObject();
}

JavaObject SdkAgent::GetRawClass() const {
  return ExpectLinked() ? _androidAgent.Peer()->Class() : JavaObject();
}

void SdkAgent::InvokeSdkMethod(std::string_view methodName, const std::string& arg) {
  if (!Deliver(methodName, arg)) LogError("Method not found : {} in {}", methodName, ClassName(typeid(*this)));
}

AgentHub& SdkAgent::Hub() {
  return AgentHub::Instance();
}

void SdkAgent::OnCreate() {
  const auto* parent = Object().Parent();
  const auto className = ClassName(typeid(*this));
  for (int index = 0;; ++index) {
    auto name = fmt::format("{}_{}", className, index);
    if (!parent || !parent->Find(name)) return Object().SetName(std::move(name));
  }
}

bool SdkAgent::ExpectLinked() const {
  if (!Linked()) LogError("{}'s AndroidAgent not linked, but still try to access it. ", ClassName(typeid(*this)));
  return Linked();
}

std::string SdkAgent::GetPath() const {
  auto path = Object().Path();
  LogInfo("{} Path Is {}", ClassName(typeid(*this)), path);
  return path;
}

}  // namespace quillmoor::kit
