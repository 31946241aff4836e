/*
 * Guards the Android analytics calls and forwards them to static methods of a Java class. The
 * wrapper decides whether a call may go out, from the build configuration and the inited flag; the
 * bridge below it makes the call without asking. Init must come first, because Register and
 * EnterGame are dropped with a log line until it has run.
 */
#include "quillmoor/kit/analytics/channel_analytics_wrapper.h"

#include "quillmoor/kit/config/sdk_config_manager.h"
#include "quillmoor/platform/base/app_static.h"
#include "quillmoor/platform/base/log.h"
#include "quillmoor/platform/engine/java.h"
#include "quillmoor/platform/json/value.h"

namespace quillmoor::kit {
namespace {

AppStatic<bool> inited;
AppStatic<JavaObject> androidClass;

// Looks the Java class up on first use and keeps it, so later calls skip the lookup.
const JavaObject& AndroidClass() {
  if (!*androidClass) *androidClass = Java::Class(ChannelAnalyticsBridge::kJavaClass);
  return *androidClass;
}

}  // namespace

bool ChannelAnalyticsWrapper::Enable() {
  return SdkConfigManager::buildConfig()->EnablesSdk(SdkType);
}

bool ChannelAnalyticsWrapper::Inited() {
  return *inited;
}

bool ChannelAnalyticsWrapper::CheckInit() {
  if (Ready()) return true;
  LogInfo("{0} Wrapper Not Ready!", EnumName(SdkType));
  return false;
}

void ChannelAnalyticsWrapper::Init() {
  // Repeated calls end here, so the Java side is initialised once. A disabled distro leaves the
  // flag false.
  if (*inited || !Enable()) return;
  *inited = true;
  // The fallback replaces an absent parameter; a value that is present goes through as it is.
  ChannelAnalyticsBridge::Init(SdkConfigManager::buildConfig()->AppParam(kChannelParam).value_or("official"));
}

void ChannelAnalyticsWrapper::Register(bool isNewAccount, const std::string& gameUserId) {
  if (!CheckInit()) return;
  // The Java method takes one string, so both values are packed into JSON text. EnterGame has a
  // single value and sends it bare.
  const json::Value args = json::Object{{"isNewAccount", isNewAccount}, {"gameUserId", gameUserId}};
  ChannelAnalyticsBridge::Register(args.ToIndentedString());
}

void ChannelAnalyticsWrapper::EnterGame(const std::string& gameUserId) {
  if (CheckInit()) ChannelAnalyticsBridge::EnterGame(gameUserId);
}

void ChannelAnalyticsBridge::Init(const std::string& args) {
  AndroidClass().CallStatic("init", args);
}

void ChannelAnalyticsBridge::Register(const std::string& args) {
  AndroidClass().CallStatic("register", args);
}

void ChannelAnalyticsBridge::EnterGame(const std::string& args) {
  AndroidClass().CallStatic("enterGame", args);
}

}  // namespace quillmoor::kit
