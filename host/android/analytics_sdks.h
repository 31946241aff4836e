#pragma once

#include "host/android/java_side.h"
#include "quillmoor/kit/analytics/attribution_sdk.h"

namespace quillmoor::host {

// The attribution SDK, which notes what it is asked and answers at once. Main thread only.
class AnalyticsSdks final : public kit::AttributionSdk {
 public:
  // Supplies it for this run of the app, and gives the Java side the other analytics SDK's class.
  static std::shared_ptr<AnalyticsSdks> Install(JavaSide& java);

  void PreInit(const std::string& appKey) override;
  void Start(const std::string& appKey, const std::string& userId, const kit::AttributionConfig& config,
             const std::optional<json::Object>& remoteConfig) override;
  json::Value Invoke(std::string_view operation, const json::Array& args, Callback callback) override;

  int StartCode = 0;
  // By operation; null for any other.
  json::Object Results;

  // Such as: login["42"].
  std::vector<std::string> Calls;
};

}  // namespace quillmoor::host
