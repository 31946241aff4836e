#include "quillmoor/kit/agents/native_agent.h"

#include "quillmoor/kit/agents/agent_hub.h"
#include "quillmoor/platform/engine/app.h"

namespace quillmoor::kit {

BaseNativeAgent::BaseNativeAgent() {
  Receive("showExitDialog", &BaseNativeAgent::showExitDialog);
  Receive("toast", &BaseNativeAgent::toast);
  Receive("recvOnCreate", &BaseNativeAgent::recvOnCreate);
  Receive("recvConfirmExit", &BaseNativeAgent::recvConfirmExit);
  Receive("recvScreenShotNoPermission", &BaseNativeAgent::recvScreenShotNoPermission);
  Receive("recvDetectScreenShot", &BaseNativeAgent::recvDetectScreenShot);
  Receive("recvMediaChange", &BaseNativeAgent::recvMediaChange);
}

void BaseNativeAgent::showExitDialog(const std::string& extra) {
  Hub().engineActivity().Call("showExitDialog", extra);
}

void BaseNativeAgent::toast(const std::string& message) {
  Hub().toast(message);
}

void BaseNativeAgent::InitScreenShotUtil(bool needRequestPermission) {
  Java::Class("com.quillmoorsdk.sdkbridge.util.ScreenShotUtil").CallStatic("Init", needRequestPermission);
}

std::string BaseNativeAgent::getAndroidID() {
  return Hub().engineActivity().CallStatic<std::string>("getAndroidID");
}

void BaseNativeAgent::recvConfirmExit(const std::string&) {
  App::Quit();
}

void BaseNativeAgent::recvScreenShotNoPermission(const std::string& extra) {
  Hub().Callback().OnScreenShotNoPermission(extra);
}

void BaseNativeAgent::recvDetectScreenShot(const std::string& path) {
  Hub().Callback().OnDetectScreenShot(path);
}

void BaseNativeAgent::recvMediaChange(const std::string& urlStr) {
  Hub().Callback().OnMediaChange(urlStr);
}

}  // namespace quillmoor::kit
