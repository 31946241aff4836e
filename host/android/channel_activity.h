#pragma once

#include "host/android/java_side.h"
#include "quillmoor/kit/config/sdk_config.h"

// The app's activity and the Java agents of its channel SDKs. Any thread may use them, as long as the Java side lives.

namespace quillmoor::host {

// One channel SDK that agrees to everything: it initialises, logs in and out, and plays each ad to its end. Copies are
// the same agent.
class JavaAgent {
 public:
  static constexpr std::string_view kDefaultLogin = R"({"uid":"channel-user-1","token":"channel-token-1"})";

  // Its calls are recorded under the name of its class.
  JavaAgent(JavaSide& java, kit::AndroidAgentType type);

  kit::AndroidAgentType Type() const { return _type; }
  JavaObject Handle() const { return JavaObject(_script); }
  // To change an answer: `Script().Returns("callLogin", {})` leaves a login unanswered.
  ScriptedJava& Script() const { return *_script; }

  bool Linked() const { return !_path->Get().empty(); }

  // A message to the in-game agent that it is linked to.
  void Send(const std::string& message, const std::string& text = "") const;

  // From now on `method` is answered with that message.
  void Answer(const std::string& method, const std::string& message, const std::string& text = "") const;
  void AcceptLogins(const std::string& loginJson) const { Answer("callLogin", "recvLogin", loginJson); }
  void RefuseLogins(const std::string& reason) const { Answer("callLogin", "recvLoginFail", reason); }

 private:
  kit::AndroidAgentType _type;
  std::shared_ptr<ScriptedJava> _script;
  std::shared_ptr<Guarded<std::string>> _path = std::make_shared<Guarded<std::string>>();
};

// Gives the Java side's activity the methods that the hub calls. Its channel id is "0" until it is scripted otherwise.
class ChannelActivity {
 public:
  explicit ChannelActivity(JavaSide& java);

  // Replaces the Java agents by one for each that the build names, and tells the hub. They are linked in the next frame
  // and report their SDKs initialised in the frame after.
  void CreateAgents(const kit::SdkConfig& build);

  // The first of that type. Throws when there is none.
  JavaAgent Agent(kit::AndroidAgentType type) const;
  void RemoveAgent(kit::AndroidAgentType type);

  // A message to the hub.
  static void Send(const std::string& message, const std::string& text = "");

 private:
  using Agents = Guarded<std::vector<JavaAgent>>;

  JavaSide& _java;
  const std::shared_ptr<Agents> _agents = std::make_shared<Agents>();
};

}  // namespace quillmoor::host
