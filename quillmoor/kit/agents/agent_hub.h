#pragma once

#include <functional>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include "quillmoor/kit/agents/account_agents.h"
#include "quillmoor/kit/agents/ad_agents.h"
#include "quillmoor/kit/agents/main_thread_dispatcher.h"
#include "quillmoor/kit/agents/sdk_callback.h"
#include "quillmoor/kit/agents/special_agents.h"
#include "quillmoor/kit/agents/user_info.h"

namespace quillmoor::kit {

// The one long-lived component through which the game reaches the channel's native SDKs. It creates an agent for each
// configured SDK, links them to their Java counterparts once the Android side has made those, and has the activity
// initialise the SDKs. Main thread only, except where noted.
class AgentHub : public Component {
 public:
  // For StartUpHooks::BeforeFirstScene.
  static void CreateHubOnStart();

  // Creates the hub when there is none, which only the main thread may do; any thread may ask for one that exists.
  static AgentHub& Instance();
  // Any thread. Null when there is no hub: what clean-up code uses, so as not to create one.
  static AgentHub* Existing();

  // Raised whenever a hub is destroyed. Any thread may add to it.
  static Event<>& doDestroy();

  // The Java class of an agent. Empty for None.
  static std::string JavaAgentClass(AndroidAgentType type);

  // Any thread may call these four.
  static void InitMainThread();
  static void SetMainThreadId(std::thread::id threadId);
  // False on the main thread, and when attaching fails.
  static bool TryAttachCurrentThreadToJvm();
  // Runs the action with the calling thread attached to the Java VM.
  static void CallJNIWithSafeThread(const std::function<void()>& action);

  AgentHub();

  // Whether every account agent's SDK is initialised.
  bool Inited() const;

  // Stop when the hub is destroyed, and when it is next disabled or destroyed.
  std::stop_token UntilDestroyed() const { return _alive.get_token(); }
  std::stop_token UntilDisabled() const { return _running.get_token(); }

  // Any thread.
  SdkCallback& Callback() { return _callback; }
  kit::QuillmoorMainThreadDispatcher& QuillmoorMainThreadDispatcher() const { return *_dispatcher; }
  JavaObject engineActivity();

  // The first agent of the kind. Throws InvalidOperation when none of that kind could be created.
  BaseAccountAgent& Account() const;
  BaseAdAgent& Ad() const;
  BaseSpecialAgent& Special() const;

  // The first agent configured with that type, or null.
  BaseAccountAgent* GetAccountAgent(UniversalSdkType universalType) const;
  BaseAdAgent* GetAdAgent(UniversalSdkType universalType) const;

  // The agents that are a T (a class or an interface), in the order of their creation.
  template <class T>
  std::vector<T*> GetAgents() const {
    std::vector<T*> matches;
    for (const auto& agent : _agents) {
      if (auto* match = dynamic_cast<T*>(agent.Get())) matches.push_back(match);
    }
    return matches;
  }
  template <class T>
  std::vector<T*> GetInterfaces() const {
    return GetAgents<T>();
  }
  template <class T>
  T* GetAgent() const {
    const auto matches = GetAgents<T>();
    return matches.empty() ? nullptr : matches.front();
  }

  // Calls of the activity. What the Java side throws reaches the caller, and a null text reads as empty.
  virtual void callInitSdk();
  void toast(const std::string& message) { engineActivity().Call("toast", message); }
  bool callCanShowExitDialog() { return engineActivity().Call<bool>("callCanShowExitDialog"); }
  std::string callGetChannelId() { return engineActivity().Call<std::string>("callGetChannelId"); }
  std::string callGetChannelTag() { return engineActivity().Call<std::string>("callGetChannelTag"); }
  std::string callGetProduct() { return engineActivity().Call<std::string>("callGetProduct"); }
  void callShowPrivacy() { engineActivity().Call("callShowPrivacy"); }
  std::string callGetPrivacyJsonInfo(const std::string& key) {
    return engineActivity().Call<std::string>("callGetPrivacyJsonInfo", key);
  }
  std::string callGetProtocolsJson() { return engineActivity().Call<std::string>("callGetProtocolsJson"); }
  void callInitAudioFocusAgent() { engineActivity().Call("callInitAudioFocusAgent"); }
  // The outcome arrives later, as onAudioFocus.
  bool callRequestAudioFocus() { return engineActivity().Call<bool>("callRequestAudioFocus"); }
  void callAbandonAudioFocus() { engineActivity().Call("callAbandonAudioFocus"); }
  void callSetGameVersion(const std::string& gameVersion) { engineActivity().Call("callSetGameVersion", gameVersion); }
  std::string callGetGameVersion() { return engineActivity().Call<std::string>("callGetGameVersion"); }

  // Each stores those of its arguments that are not empty, then sends the whole user info.
  void callEnterServer(const std::string& serverId, const std::string& serverName);
  void callCreateRole(const std::string& roleId, const std::string& roleName);
  void callEnterGame(const std::string& roleLevel, const std::string& roleName, const std::string& roleId);
  void callRoleLevelUp(const std::string& roleLevel);

  // Messages from the Android side.
  void recvAndroidAgentCreated();
  void recvAudioFocusResult(const std::string& extra) { _callback.OnAudioFocus(extra); }
  void recvDisAgreePrivacy(const std::string& extra) { _callback.OnDisAgreePrivacy(extra); }
  void recvCancelUpdate(const std::string& extra) { _callback.OnCancelUpdate(extra); }
  virtual void recvConfigurationChanged(const std::string& args) { _callback.OnConfigurationChanged(args); }

  UserInfo userInfo;

 protected:
  void OnCreate() override;
  void OnEnable() override;
  void OnFixedStep() override;
  void OnDisable() override { _running.request_stop(); }
  void OnDestroy() override;

 private:
  void CreateAgents();
  template <class Kind, class Config>
  void CreateAgentsOfKind(std::vector<std::shared_ptr<Config>> configs);
  template <class Kind>
  SdkAgent* CreateEngineAgent(std::shared_ptr<AgentConfig> config);
  void LinkAgentsAndInit();
  void SendRole(std::string_view method, const UserInfoProperties& changes);

  SdkCallback _callback;
  Weak<kit::QuillmoorMainThreadDispatcher> _dispatcher;
  JavaObject _engineActivity;
  // The account agents, then the ad agents, then the special ones.
  std::vector<Weak<SdkAgent>> _agents;
  std::stop_source _alive;
  std::stop_source _running;
  bool _engineAgentsCreated = false;
  bool _androidAgentsCreated = false;
};

}  // namespace quillmoor::kit
