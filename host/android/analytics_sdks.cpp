/*
 * Logs what is asked of the attribution SDK and answers from preset values; PreInit and Start go
 * through Invoke, so one log holds the order of the calls.
 */
#include "host/android/analytics_sdks.h"

#include "quillmoor/kit/analytics/attribution_analytics_wrapper.h"
#include "quillmoor/kit/analytics/channel_analytics_wrapper.h"

namespace quillmoor::host {

std::shared_ptr<AnalyticsSdks> AnalyticsSdks::Install(JavaSide& java) {
  // Naming the class is enough, as a method without a script answers null.
  java.Class(kit::ChannelAnalyticsBridge::kJavaClass);
  auto sdk = std::make_shared<AnalyticsSdks>();
  kit::AttributionAnalyticsWrapper::SetSdk(sdk);
  return sdk;
}

void AnalyticsSdks::PreInit(const std::string& appKey) {
  Invoke("preInit", {appKey}, {});
}

void AnalyticsSdks::Start(const std::string& appKey, const std::string& userId, const kit::AttributionConfig& config,
                          const std::optional<json::Object>& remoteConfig) {
  Invoke("start", {appKey, userId, config.logEnabled, remoteConfig}, {});
  // Runs before Start returns, once the call is in Calls.
  if (config.initCompletedCallback) config.initCompletedCallback(StartCode);
}

json::Value AnalyticsSdks::Invoke(std::string_view operation, const json::Array& args, Callback callback) {
  Calls.push_back(std::string(operation) + json::Value(args).ToString());
  if (callback) callback(Results[operation]);
  // Read again, so a callback that changes Results changes this answer too.
  return Results[operation];
}

}  // namespace quillmoor::host
