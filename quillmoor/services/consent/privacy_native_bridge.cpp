/*
 * Calls from the consent step are passed to Java methods on the current Android activity. OnCreate
 * publishes the component for Instance to find, and the activity is fetched when first needed,
 * then kept until OnDestroy.
 */
#include "quillmoor/services/consent/privacy_native_bridge.h"

#include "quillmoor/platform/base/app_static.h"
#include "quillmoor/platform/base/log.h"

namespace quillmoor::services {
namespace {

AppStatic<Weak<PrivacyNativeBridge>> instance;

}  // namespace

PrivacyNativeBridge* PrivacyNativeBridge::Instance() {
  return instance->Get();
}

const JavaObject& PrivacyNativeBridge::engineActivity() {
  if (!_engineActivity) _engineActivity = Java::CurrentActivity();
  return _engineActivity;
}

std::string PrivacyNativeBridge::GetPrivacyJson() {
  std::string document;
  // The document is assigned only when the call succeeds, so after a logged failure it is still
  // empty.
  LogFailureOf([&] { document = engineActivity().Call<std::string>("callGetProtocolsJson"); });
  return document;
}

void PrivacyNativeBridge::OnCreate() {
  *instance = this;
}

}  // namespace quillmoor::services
