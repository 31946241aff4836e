#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "quillmoor/platform/json/value.h"

namespace quillmoor::kit {

struct AttributionConfig {
  // The SDK's own log.
  bool logEnabled = false;
  // Called on any thread; 0 means success.
  std::function<void(int code)> initCompletedCallback;
  // Whatever else the SDK takes.
  json::Object options;
};

// The analytics and attribution SDK that is linked into the app, as the host supplies it. Called on the main thread.
class AttributionSdk {
 public:
  using Callback = std::function<void(const json::Value& result)>;

  virtual ~AttributionSdk() = default;

  virtual void PreInit(const std::string& appKey) = 0;
  virtual void Start(const std::string& appKey, const std::string& userId, const AttributionConfig& config,
                     const std::optional<json::Object>& remoteConfig) = 0;

  // Any other operation, by its name. Gives null for one without a result.
  virtual json::Value Invoke(std::string_view operation, const json::Array& args, Callback callback) = 0;
};

}  // namespace quillmoor::kit
