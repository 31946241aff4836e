#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "quillmoor/kit/config/agent_config.h"
#include "quillmoor/platform/engine/component.h"
#include "quillmoor/platform/engine/java.h"

namespace quillmoor::kit {

class AgentHub;

// The in-game half of one channel SDK. A `call…` operation becomes a call of its Java counterpart, which answers with
// `recv…` messages to the agent's scene path. Main thread only.
class SdkAgent : public Component {
 public:
  SdkAgent();

  // Stores the configuration and runs Init.
  SdkAgent& Setup(std::shared_ptr<AgentConfig> config);

  virtual bool SdkInited() const { return _sdkInited; }
  virtual void recvSdkInitSuccess(const std::string&) { SetSdkInited(true); }

  // Keeps the Java agent and tells it this agent's path and parameters. A null one is logged.
  virtual void LinkAgent(JavaObject androidAgent);
  bool Linked() const { return static_cast<bool>(_androidAgent); }

  // Access to the Java agent. While there is none, each logs an error, does nothing and gives R's default. A vector
  // among the arguments goes as one Java array.
  template <class R = void, class... Args>
  R Call(std::string_view methodName, const Args&... args) const {
    return ExpectLinked() ? _androidAgent.Call<R>(methodName, args...) : R();
  }
  template <class R = void, class... Args>
  R CallStatic(std::string_view methodName, const Args&... args) const {
    return ExpectLinked() ? _androidAgent.CallStatic<R>(methodName, args...) : R();
  }
  template <class R>
  R Get(std::string_view fieldName) const {
    return ExpectLinked() ? _androidAgent.Get<R>(fieldName) : R();
  }
  template <class R>
  R GetStatic(std::string_view fieldName) const {
    return ExpectLinked() ? _androidAgent.GetStatic<R>(fieldName) : R();
  }
  void Set(std::string_view fieldName, const JavaValue& val) const;
  void SetStatic(std::string_view fieldName, const JavaValue& val) const;
  JavaObject GetRawObject() const;
  JavaObject GetRawClass() const;

  // Calls one of the agent's own operations that take a text or nothing, by name. An unknown name is logged.
  void InvokeSdkMethod(std::string_view methodName, const std::string& arg);

  std::shared_ptr<AgentConfig> agentConfig;

 protected:
  static AgentHub& Hub();

  virtual void Init() {}
  virtual void SetSdkInited(bool inited) { _sdkInited = inited; }

  // Names the object after the agent's class, with the first index that no sibling has.
  void OnCreate() override;
  void OnDestroy() override { _androidAgent = {}; }

 private:
  bool ExpectLinked() const;
  std::string GetPath() const;

  JavaObject _androidAgent;
  bool _sdkInited = false;
};

}  // namespace quillmoor::kit
