#include "host/android/one_key_plugin.h"

#include "quillmoor/platform/engine/scene.h"
#include "quillmoor/platform/json/value.h"

namespace quillmoor::host {
namespace {

using Request = OneKeyPlugin::Request;

std::string MethodOf(Request request) {
  constexpr const char* kMethods[] = {"setAuthSDKInfo", "checkEnvAvailableWithAuthType", "accelerateLoginPage",
                                      "getLoginTokenWithTimeout"};
  return kMethods[static_cast<int>(request) - 1];
}

void Post(Request request, std::string_view resultCode, const std::string& token) {
  json::Value answer = json::Object{{"type", static_cast<int>(request)}, {"resultCode", resultCode}, {"msg", ""}};
  if (request == Request::GetToken && resultCode == OneKeyPlugin::kSuccess) answer.Set("token", token);
  Scene::PostMessage("OneKeyBridge", "recvAuthResult", answer.ToString());
}

}  // namespace

OneKeyPlugin::OneKeyPlugin(JavaSide& java, std::string token)
    : _plugin(java.MakeObject(std::string(kName))), _token(std::move(token)) {
  java.Class(std::string(kClassName)).Returns("getInstance", JavaObject(_plugin));
  for (const auto request : {Request::SetAuthInfo, Request::CheckEnvironment, Request::Accelerate, Request::GetToken}) {
    AnswerWith(request, kSuccess);
  }
}

void OneKeyPlugin::AnswerWith(Request request, std::string_view resultCode) {
  _plugin->On(MethodOf(request), [request, resultCode = std::string(resultCode), token = _token](const JavaArgs&) {
    Post(request, resultCode, token);
    return JavaValue();
  });
}

void OneKeyPlugin::StaySilent(Request request) {
  _plugin->Returns(MethodOf(request), {});
}

void OneKeyPlugin::Send(Request request, std::string_view resultCode) const {
  Post(request, resultCode, _token);
}

}  // namespace quillmoor::host
