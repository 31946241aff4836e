#include "quillmoor/kit/analytics/attribution_analytics_wrapper.h"

#include <atomic>

#include "quillmoor/kit/config/sdk_config_manager.h"
#include "quillmoor/platform/base/app_static.h"
#include "quillmoor/platform/base/error.h"
#include "quillmoor/platform/base/log.h"

namespace quillmoor::kit {
namespace {

using Wrapper = AttributionAnalyticsWrapper;

struct State {
  std::shared_ptr<AttributionSdk> Sdk;
  // Shared with the start handler, which the SDK may call on any thread, and late.
  const std::shared_ptr<std::atomic<bool>> Inited = std::make_shared<std::atomic<bool>>(false);
  bool LogEnabled = false;
};

AppStatic<State> state;

std::string Name() {
  return EnumName(Wrapper::SdkType);
}

AttributionSdk& Sdk() {
  if (!state->Sdk) throw Error(ErrorKind::InvalidOperation, Name() + " is enabled, but the host supplies no such SDK.");
  return *state->Sdk;
}

std::optional<std::string> ResolveAppKey(const std::string& appKey) {
  if (!appKey.empty()) return appKey;
  LogInfo("{0} Wrapper fetches the app key from the channel config", Name());
  auto configured = SdkConfigManager::buildConfig()->AppParam(Wrapper::kAppKeyParam);
  if (!configured) LogError("{0} app key is not set in the channel config", Name());
  return configured;
}

// The app key, if the SDK is to be started now.
std::optional<std::string> BeginInit(const std::string& appKey) {
  if (!Wrapper::EnsureReady()) return std::nullopt;
  LogInfo("{0} Wrapper Init Start", Name());
  return Wrapper::Inited() ? std::nullopt : ResolveAppKey(appKey);
}

// `otherwise` is the flag for a distro whose "openLog" is anything but "true".
void ApplyOpenLog(AttributionConfig& config, bool otherwise) {
  const auto openLog = SdkConfigManager::buildConfig()->AppParam("openLog");
  if (!openLog) return;
  LogInfo("{0}  开始设置debug enable", Name());
  config.logEnabled = *openLog == "true" || otherwise;
  LogInfo("{0}  结束设置debug enable", Name());
}

void StartSdk(const std::string& appKey, const std::string& userId, AttributionConfig config,
              const std::optional<json::Object>& remoteConfig) {
  config.initCompletedCallback = [earlier = config.initCompletedCallback, inited = state->Inited](int code) {
    if (earlier) earlier(code);
    LogInfo("{0} Wrapper Init Callback: {1}", Name(), code);
    if (code != 0) return;
    LogInfo("{0} Wrapper Init Success", Name());
    *inited = true;
  };
  Sdk().Start(appKey, userId, config, remoteConfig);
  LogInfo("{0} Wrapper Init End", Name());
}

}  // namespace

void AttributionAnalyticsWrapper::SetSdk(std::shared_ptr<AttributionSdk> sdk) {
  state->Sdk = std::move(sdk);
}

bool AttributionAnalyticsWrapper::Enable() {
  return SdkConfigManager::buildConfig()->EnablesSdk(SdkType);
}

bool AttributionAnalyticsWrapper::Inited() {
  return *state->Inited;
}

bool AttributionAnalyticsWrapper::EnsureReady() {
  if (Enable()) return true;
  LogInfo("{0} Wrapper Init Skip,Because Not  Enable in Channel Config", Name());
  return false;
}

void AttributionAnalyticsWrapper::preInitSdk(const std::string& appKey) {
  LogInfo("{0} Wrapper PreInit Start", Name());
  if (!Enable()) return LogInfo("{0} Wrapper PreInit Skip, because it is not enabled in the channel config", Name());
  const auto key = ResolveAppKey(appKey);
  if (!key) return;
  Sdk().PreInit(*key);
  LogInfo("{0} Wrapper PreInit End", Name());
}

void AttributionAnalyticsWrapper::Init(AttributionConfig seConfig, const std::string& appKey,
                                       const std::string& userId) {
  const auto key = BeginInit(appKey);
  if (!key) return;
  ApplyOpenLog(seConfig, seConfig.logEnabled);
  StartSdk(*key, userId, seConfig, std::nullopt);
  state->LogEnabled = seConfig.logEnabled;
}

void AttributionAnalyticsWrapper::Init(AttributionConfig seConfig, Map rcConfig, const std::string& appKey,
                                       const std::string& userId) {
  const auto key = BeginInit(appKey);
  if (!key) return;
  Sdk().PreInit(*key);
  ApplyOpenLog(seConfig, false);
  StartSdk(*key, userId, std::move(seConfig), rcConfig);
}

void AttributionAnalyticsWrapper::ShowLog(std::string_view msg) {
  if (state->LogEnabled) LogInfo("[AttributionAnalyticsWrapper]: {}", msg);
}

void AttributionAnalyticsWrapper::userUnset(const std::vector<std::string>& keys) {
  Forward("userUnset", json::Array(1, json::Array(keys.begin(), keys.end())));
}

json::Value AttributionAnalyticsWrapper::Forward(std::string_view operation, const json::Array& args,
                                                 Callback callback) {
  if (!EnsureReady()) return {};
  ShowLog(operation);
  return Sdk().Invoke(operation, args, std::move(callback));
}

std::optional<std::string> AttributionAnalyticsWrapper::TextOf(const json::Value& result) {
  return result.IsNull() ? std::nullopt : std::optional(result.AsString());
}

std::optional<json::Object> AttributionAnalyticsWrapper::MapOf(const json::Value& result) {
  return result.IsNull() ? std::nullopt : std::optional(result.AsObject());
}

}  // namespace quillmoor::kit
