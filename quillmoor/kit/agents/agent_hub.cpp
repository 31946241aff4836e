#include "quillmoor/kit/agents/agent_hub.h"

#include <algorithm>
#include <atomic>

#include "quillmoor/kit/agents/ios_account_agent.h"
#include "quillmoor/kit/config/sdk_config_manager.h"
#include "quillmoor/kit/storage/reflection_util.h"
#include "quillmoor/kit/throttling/leaky_bucket_throttle.h"
#include "quillmoor/kit/throttling/throttle_utils.h"
#include "quillmoor/platform/async/threads.h"
#include "quillmoor/platform/base/app_static.h"
#include "quillmoor/platform/base/mutex.h"
#include "quillmoor/platform/engine/app.h"
#include "quillmoor/platform/engine/scene.h"

namespace quillmoor::kit {
namespace {

// What comes before an agent's name in the name that its class is registered under.
constexpr auto kAgentClassPrefix = "Kestrix.Agent.";

struct Statics {
  Guarded<Weak<AgentHub>> Instance;
  std::atomic<std::thread::id> MainThread;
  Event<> DoDestroy;
};

AppStatic<Statics> statics;

// Whether a CallJNIWithSafeThread further up this thread's stack has attached it.
thread_local bool attachedToJvm = false;

template <class... Agents>
void RegisterAgentClasses() {
  (ComponentClasses::Register<Agents>(kAgentClassPrefix + ClassName(typeid(Agents))), ...);
}

// Empty for an agent without a Java counterpart.
std::string JavaClassOf(const SdkAgent& agent) {
  const auto& info = agent.agentConfig->androidAgentInfo;
  return info ? AgentHub::JavaAgentClass(info->androidAgent) : "";
}

template <class Kind>
Kind& First(Kind* agent) {
  if (!agent) throw Error(ErrorKind::InvalidOperation, fmt::format("The hub has no {}.", ClassName(typeid(Kind))));
  return *agent;
}

template <class Kind>
Kind* FirstOfType(const std::vector<Kind*>& agents, UniversalSdkType type) {
  for (auto* agent : agents) {
    if (agent->agentConfig->universalType == type) return agent;
  }
  return nullptr;
}

}  // namespace

void AgentHub::CreateHubOnStart() {
  InitMainThread();
  Instance();
}

AgentHub& AgentHub::Instance() {
  if (auto* hub = Existing()) return *hub;
  App::RequireMainThread("Creating the agent hub");
  auto& object = SceneObject::Create("AgentHub");
  object.KeepAcrossScenes();
  return object.AddComponent<AgentHub>();
}

AgentHub* AgentHub::Existing() {
  return statics->Instance.With([](const Weak<AgentHub>& hub) { return hub.Get(); });
}

Event<>& AgentHub::doDestroy() {
  return statics->DoDestroy;
}

std::string AgentHub::JavaAgentClass(AndroidAgentType type) {
  return type == AndroidAgentType::None ? "" : fmt::format("com.quillmoor.sdk.agent.{}Agent", EnumName(type));
}

void AgentHub::InitMainThread() {
  const auto thread = std::this_thread::get_id();
  SetMainThreadId(thread);
  LogInfo("[MT]Get MainThread Finish Current ThreadID:{}", std::hash<std::thread::id>()(thread));
}

void AgentHub::SetMainThreadId(std::thread::id threadId) {
  statics->MainThread = threadId;
}

bool AgentHub::TryAttachCurrentThreadToJvm() {
  const auto recorded = statics->MainThread.load();
  if (recorded == std::thread::id() ? IsMainThread() : recorded == std::this_thread::get_id()) return false;
  try {
    return Java::Bridge()->AttachCurrentThread() == 0;
  } catch (...) {
    return false;
  }
}

void AgentHub::CallJNIWithSafeThread(const std::function<void()>& action) {
  const bool attachedHere = !attachedToJvm && TryAttachCurrentThreadToJvm();
  if (attachedHere) attachedToJvm = true;
  const ScopeExit detach([attachedHere] {
    if (!attachedHere) return;
    attachedToJvm = false;
    LogFailureOf([] { Java::Bridge()->DetachCurrentThread(); });
  });
  if (action) action();
}

AgentHub::AgentHub() {
  Receive("recvAndroidAgentCreated", &AgentHub::recvAndroidAgentCreated);
  Receive("recvAudioFocusResult", &AgentHub::recvAudioFocusResult);
  Receive("recvDisAgreePrivacy", &AgentHub::recvDisAgreePrivacy);
  Receive("recvCancelUpdate", &AgentHub::recvCancelUpdate);
  Receive("recvConfigurationChanged", &AgentHub::recvConfigurationChanged);
}

void AgentHub::OnCreate() {
  // First of all, since the agents ask for the hub while they are being set up.
  statics->Instance.Set(this);
  _dispatcher = &Object().AddComponent<kit::QuillmoorMainThreadDispatcher>();
  LogInfo("[中台] 添加 QuillmoorMainThreadDispatcher");
  CreateAgents();
}

void AgentHub::OnEnable() {
  if (_running.stop_requested()) _running = {};
}

void AgentHub::OnFixedStep() {
  ThrottleUtils::Update();
}

void AgentHub::OnDestroy() {
  _engineActivity = {};
  _alive.request_stop();
  LeakyBucketThrottle::DisposeAll();
  doDestroy().Raise();
}

void AgentHub::CreateAgents() {
  RegisterAgentClasses<EmptyAccountAgent, AndroidAccountAgent, ZuvezUveAccountAgent, IOSAccountAgent, EmptyAdAgent,
                       AndroidAdAgent, ZuvezUveAdAgent, Game4399AdAgent, EmptySpecialAgent, AndroidSpecialAgent,
                       TapTapSpecialAgent, GooglePlaySpecialAgent, iOSSpecialAgent>();
  const auto build = SdkConfigManager::buildConfig();
  CreateAgentsOfKind<BaseAccountAgent>(build->accountAgentConfigs);
  CreateAgentsOfKind<BaseAdAgent>(build->adAgentConfigs);
  CreateAgentsOfKind<BaseSpecialAgent>(build->specialAgentConfigs);
  _engineAgentsCreated = true;
  LinkAgentsAndInit();
}

template <class Kind, class Config>
void AgentHub::CreateAgentsOfKind(std::vector<std::shared_ptr<Config>> configs) {
  if (configs.empty()) configs.push_back(AgentConfig::GetEmptyConfig<Config>());
  for (const auto& config : configs) {
    auto* agent = CreateEngineAgent<Kind>(config);
    if (!agent) continue;
    _agents.emplace_back(agent);
    LogInfo("Create Agent {}{} : {}", kAgentClassPrefix, config->engineAgentName(), agent->Object().Name());
  }
}

template <class Kind>
SdkAgent* AgentHub::CreateEngineAgent(std::shared_ptr<AgentConfig> config) {
  if (!config) {
    LogError("Try Create {} with null config", ClassName(typeid(Kind)));
    return nullptr;
  }
  if (config->engineAgentName().empty()) return nullptr;

  const auto className = kAgentClassPrefix + config->engineAgentName();
  auto component = ReflectionUtil::GetTypeInAllAssembly(className);
  if (!component) LogError("Class Not Fount: {}", className);
  auto* agent = dynamic_cast<Kind*>(component.get());
  if (!agent) return nullptr;

  SceneObject::Create("", &Object()).Attach(std::move(component));
  return &agent->Setup(std::move(config));
}

void AgentHub::recvAndroidAgentCreated() {
  _androidAgentsCreated = true;
  LinkAgentsAndInit();
}

void AgentHub::LinkAgentsAndInit() {
  if (!_androidAgentsCreated || !_engineAgentsCreated) return;
  for (auto* agent : GetAgents<SdkAgent>()) {
    const auto javaClass = JavaClassOf(*agent);
    if (javaClass.empty()) continue;
    LogInfo("Try get android agent : {}", javaClass);
    agent->LinkAgent(engineActivity().Call<JavaObject>("getUnlinkAgent", javaClass));
  }
  callInitSdk();
}

bool AgentHub::Inited() const {
  return std::ranges::none_of(_agents, [](const Weak<SdkAgent>& agent) {
    return dynamic_cast<BaseAccountAgent*>(agent.Get()) && !agent->SdkInited();
  });
}

JavaObject AgentHub::engineActivity() {
  if (!_engineActivity) _engineActivity = Java::CurrentActivity();
  return _engineActivity;
}

BaseAccountAgent& AgentHub::Account() const {
  return First(GetAgent<BaseAccountAgent>());
}

BaseAdAgent& AgentHub::Ad() const {
  return First(GetAgent<BaseAdAgent>());
}

BaseSpecialAgent& AgentHub::Special() const {
  return First(GetAgent<BaseSpecialAgent>());
}

BaseAccountAgent* AgentHub::GetAccountAgent(UniversalSdkType universalType) const {
  return FirstOfType(GetAgents<BaseAccountAgent>(), universalType);
}

BaseAdAgent* AgentHub::GetAdAgent(UniversalSdkType universalType) const {
  return FirstOfType(GetAgents<BaseAdAgent>(), universalType);
}

void AgentHub::callInitSdk() {
  LogInfo("callInitSdk");
  engineActivity().Call("callInitSdk");
}

void AgentHub::SendRole(std::string_view method, const UserInfoProperties& changes) {
  engineActivity().Call(method, userInfo.SetUserInfoProperties(changes).ToString());
}

void AgentHub::callEnterServer(const std::string& serverId, const std::string& serverName) {
  SendRole("callEnterServer", {.ServerId = serverId, .ServerName = serverName});
}

void AgentHub::callCreateRole(const std::string& roleId, const std::string& roleName) {
  SendRole("callCreateRole", {.RoleId = roleId, .RoleName = roleName});
}

void AgentHub::callEnterGame(const std::string& roleLevel, const std::string& roleName, const std::string& roleId) {
  SendRole("callEnterGame", {.RoleId = roleId, .RoleName = roleName, .RoleLevel = roleLevel});
}

void AgentHub::callRoleLevelUp(const std::string& roleLevel) {
  SendRole("callRoleLevelUp", {.RoleLevel = roleLevel});
}

}  // namespace quillmoor::kit
