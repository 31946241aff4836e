/*
 * Turns calls on the Android plug-in into tasks that its JSON messages complete. A request parks a
 * completion source under the number of its kind and then calls the plug-in; the answer reaches
 * recvAuthResult on the receiver object, which takes the source out and sets it. The plug-in and
 * the waiting sources are shared state, so SetAuthSDKInfo, which runs Initialize, has to come
 * first.
 */
#include "quillmoor/accounts/sdk/one_key/one_key_bridge.h"

#include <map>

#include "quillmoor/platform/base/app_static.h"
#include "quillmoor/platform/base/log.h"
#include "quillmoor/platform/engine/java.h"
#include "quillmoor/platform/engine/scene.h"
#include "quillmoor/platform/json/json.h"

namespace quillmoor::accounts {
namespace {

constexpr std::string_view kPluginClass = "com.quillmoor.sdk.wrapper.OneKeyLoginWrapper";
constexpr std::string_view kReceiverName = "OneKeyBridge";

struct BridgeState {
  JavaObject Plugin;
  std::map<int, CompletionSource<OneKeyAuthResult>> PendingByType;
};
AppStatic<BridgeState> bridge;

template <class... Args>
Task<OneKeyAuthResult> Request(int type, std::string_view method, const Args&... args) {
  // Registered before the call, so that an answer which arrives during the call finds its source.
  // A source is made only when none waits under this number; otherwise the request joins the one
  // there.
  auto answer = bridge->PendingByType[type].GetTask();
  bridge->Plugin.Call(method, args...);
  return answer;
}

// Cuts off what is left below a millisecond: 3 gives 3000, and 0.0015 gives 1.
std::int32_t Milliseconds(double seconds) {
  return static_cast<std::int32_t>(seconds * 1000);
}

}  // namespace

std::string OneKeyAuthResult::ToString() const {
  return "OneKeyAuthResult{resultCode='" + ResultCode + "', msg='" + Message + "'}";
}

OneKeyBridge::OneKeyBridge() {
  Receive("recvAuthResult", &OneKeyBridge::recvAuthResult);
}

void OneKeyBridge::Initialize() {
  // Lets SetAuthSDKInfo call this each time. After a failed fetch the field is still empty, so the
  // next call tries again.
  if (bridge->Plugin) return;
  try {
    bridge->Plugin = Java::Class(kPluginClass).CallStatic<JavaObject>("getInstance");
    if (Scene::Find(kReceiverName)) return;
    auto& receiver = SceneObject::Create(std::string(kReceiverName));
    // An answer may come after a scene change, and without the receiver the request would go on
    // waiting.
    receiver.KeepAcrossScenes();
    receiver.AddComponent<OneKeyBridge>();
    LogInfo("OneKeyBridge initialized successfully");
  } catch (const std::exception& error) {
    LogError("Failed to initialize OneKeyBridge: {}", error.what());
  }
}

Task<OneKeyAuthResult> OneKeyBridge::SetAuthSDKInfo(const std::string& authKey) {
  Initialize();
  return Request(TYPE_SET_AUTH_SDK_INFO, "setAuthSDKInfo", authKey, true);
}

Task<OneKeyAuthResult> OneKeyBridge::CheckEnvAvailableWithAuthType() {
  return Request(TYPE_CHECK_ENV_AVAILABLE, "checkEnvAvailableWithAuthType");
}

Task<OneKeyAuthResult> OneKeyBridge::AccelerateLoginPage(double timeoutSeconds) {
  return Request(TYPE_ACCELERATE_LOGIN, "accelerateLoginPage", Milliseconds(timeoutSeconds));
}

Task<OneKeyAuthResult> OneKeyBridge::GetLoginTokenWithTimeout(double timeoutSeconds) {
  return Request(TYPE_GET_LOGIN_TOKEN, "getLoginTokenWithTimeout", Milliseconds(timeoutSeconds));
}

Task<OneKeyAuthResult> OneKeyBridge::CancelLoginPage(double /*timeoutSeconds*/) {
  return CompletedTask(OneKeyAuthResult());
}

void OneKeyBridge::recvAuthResult(const std::string& message) {
  // Text that is not valid JSON throws in the read and is logged, and the waiting requests stay as
  // they are.
  LogFailureOf([&] {
    auto answer = json::Read<OneKeyAuthResult>(message);
    LogInfo("Received auth result - Type: {0}, Result: {1}", answer.Type, answer.ResultCode);
    // The kinds run from 1 to 4, so a message without a type, which reads as 0, is turned away
    // here too.
    if (answer.Type < TYPE_SET_AUTH_SDK_INFO || answer.Type > TYPE_GET_LOGIN_TOKEN) {
      LogWarning("Unknown operation type: {}", answer.Type);
    } else if (const auto pending = bridge->PendingByType.extract(answer.Type)) {
      // The source has left the map by now, so a later request of this kind waits for an answer of
      // its own. An answer that nobody waits for is dropped.
      pending.mapped().SetValue(std::move(answer));
    }
  });
}

}  // namespace quillmoor::accounts
