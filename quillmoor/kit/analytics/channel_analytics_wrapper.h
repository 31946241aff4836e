#pragma once

#include <string>

#include "quillmoor/kit/config/channel_types.h"

namespace quillmoor::kit {

// Lets the game report to the Android side's analytics SDK only in the distros that enable it. Main thread only.
class ChannelAnalyticsWrapper {
 public:
  static constexpr EngineSdkType SdkType = EngineSdkType::ChannelAnalytics;
  // The app parameter that names the channel; "official" without it.
  static constexpr auto kChannelParam = "channelAnalyticsChannel";

  static bool Enable();
  static bool Inited();
  static bool Ready() { return Enable() && Inited(); }
  // Ready, with a log line when it is false.
  static bool CheckInit();

  static void Init();
  static void Register(bool isNewAccount, const std::string& gameUserId);
  static void EnterGame(const std::string& gameUserId);
};

// The Java wrapper class of that SDK. Main thread only.
class ChannelAnalyticsBridge {
 public:
  static constexpr auto kJavaClass = "com.quillmoor.sdk.agent.ChannelAnalyticsWrapper";

  static void Init(const std::string& args);
  static void Register(const std::string& args);
  static void EnterGame(const std::string& args);
};

}  // namespace quillmoor::kit
