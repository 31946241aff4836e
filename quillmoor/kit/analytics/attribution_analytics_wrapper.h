/*
 * Puts a static face on the attribution SDK, so that game code calls plain C++ functions and never
 * touches the SDK object. An inline operation packs its arguments by position into a JSON array
 * and hands them, with the operation's name, to Forward. Where an answer is wanted at once, TextOf
 * or MapOf narrows the JSON result to an optional; where it comes later, a callback travels along.
 * The host supplies the SDK through SetSdk before anything can reach it, and start-up then goes
 * through preInitSdk and Init. The name strings are the contract with AttributionSdk::Invoke, so
 * renaming a C++ function must leave its string as it is.
 */
#pragma once

#include <memory>
#include <vector>

#include "quillmoor/kit/analytics/attribution_sdk.h"
#include "quillmoor/kit/config/channel_types.h"

namespace quillmoor::kit {

// Lets the game report to the attribution SDK only in the distros that enable it. Main thread only.
class AttributionAnalyticsWrapper {
 public:
  using Map = const json::Object&;
  using Callback = AttributionSdk::Callback;

  // This is member 28 of EngineSdkType. The similarly named Attribution, 29, is a separate package
  // and does not stand for this one.
  static constexpr EngineSdkType SdkType = EngineSdkType::AttributionAnalytics;
  // The app parameter that stands in for an empty `appKey`.
  static constexpr auto kAppKeyParam = "attributionAnalyticsAppKey";

  // For the host. Without an SDK, whatever would reach it throws InvalidOperation.
  static void SetSdk(std::shared_ptr<AttributionSdk> sdk);

  // Answers for the build configuration alone; whether the SDK has been started is the separate
  // question that Inited answers.
  static bool Enable();
  static bool Inited();
  // Stricter than what the operations below ask for: a false result can mean enabled but not yet
  // started, and in that state calls still go through.
  static bool Ready() { return Enable() && Inited(); }
  // Enable, with a log line when it is false.
  static bool EnsureReady();

  // Called without an argument, it passes the empty key, which selects the app parameter named
  // above.
  static void preInitSdk(const std::string& appKey = "");
  // Takes the configuration by value, so the caller's own copy stays as it was. Unlike the
  // overload below, it leaves pre-initialisation to a separate preInitSdk call.
  static void Init(AttributionConfig seConfig, const std::string& appKey, const std::string& userId);
  // Also pre-initialises, and leaves ShowLog silent.
  static void Init(AttributionConfig seConfig, Map rcConfig, const std::string& appKey, const std::string& userId);

  // Logs once the SDK has been started with its own log on.
  static void ShowLog(std::string_view msg);

  // The SDK's operations. They reach it whenever it is enabled, started or not, and otherwise give nothing.
  static std::optional<json::Object> getAttribution() { return MapOf(Forward("getAttribution")); }
  // The argument's place in the array is its only label: setVisitorId("v7") becomes the operation
  // "setVisitorId" with ["v7"].
  static void setVisitorId(const std::string& visitorId) { Forward("setVisitorId", {visitorId}); }
  // An empty optional is a normal answer here, for instance while the SDK is disabled, so callers
  // must test it before use.
  static std::optional<std::string> getVisitorId() { return TextOf(Forward("getVisitorId")); }
  static void login(const std::string& accountId) { Forward("login", {accountId}); }
  static std::optional<std::string> getAccountId() { return TextOf(Forward("getAccountId")); }
  static void logout() { Forward("logout"); }
  static void setGaid(const std::string& gaid) { Forward("setGaid", {gaid}); }
  static void setOaid(const std::string& oaid) { Forward("setOaid", {oaid}); }
  static void setChannel(const std::string& channel) { Forward("setChannel", {channel}); }
  static void setGDPRArea(bool isGdprArea) { Forward("setGDPRArea", {isGdprArea}); }
  static void setReferrerTitle(const std::string& title) { Forward("setReferrerTitle", {title}); }
  static void setXcxPageTitle(const std::string& title) { Forward("setXcxPageTitle", {title}); }
  static std::optional<std::string> getDistinctId() { return TextOf(Forward("getDistinctId")); }
  // Shares its operation name with the overload above. What sets the two apart for the receiver is
  // the callback, since the argument array is empty in both.
  static void getDistinctId(Callback callback) { Forward("getDistinctId", {}, std::move(callback)); }

  static void setSuperProperties(Map properties) { Forward("setSuperProperties", {properties}); }
  static void unsetSuperProperty(const std::string& key) { Forward("unsetSuperProperty", {key}); }
  static void clearSuperProperties() { Forward("clearSuperProperties"); }
  // The event type goes through as a bare number, without a check against known types.
  static void setPresetEvent(int eventType, Map properties) { Forward("setPresetEvent", {eventType, properties}); }
  static std::optional<json::Object> getPresetProperties() { return MapOf(Forward("getPresetProperties")); }

  // From here to trackViewContentActivity the functions differ in nothing but the operation name.
  // The whole map is one argument, so the array has a single element however many attributes there
  // are.
  static void trackFirstEvent(Map attributes) { Forward("trackFirstEvent", {attributes}); }
  static void trackIAI(Map attributes) { Forward("trackIAI", {attributes}); }
  static void trackAdImpression(Map attributes) { Forward("trackAdImpression", {attributes}); }
  static void trackAdClick(Map attributes) { Forward("trackAdClick", {attributes}); }
  static void trackRegister(Map attributes) { Forward("trackRegister", {attributes}); }
  static void trackLogin(Map attributes) { Forward("trackLogin", {attributes}); }
  static void trackAppAttr(Map attributes) { Forward("trackAppAttr", {attributes}); }
  static void trackAttribution(Map attributes) { Forward("trackAttribution", {attributes}); }
  static void trackReActive(Map attributes) { Forward("trackReActive", {attributes}); }
  static void trackAddToWishlist(Map attributes) { Forward("trackAddToWishlist", {attributes}); }
  static void trackShare(Map attributes) { Forward("trackShare", {attributes}); }
  static void trackCreateRole(Map attributes) { Forward("trackCreateRole", {attributes}); }
  static void trackTutorialFinish(Map attributes) { Forward("trackTutorialFinish", {attributes}); }
  static void trackUpdateLevel(Map attributes) { Forward("trackUpdateLevel", {attributes}); }
  static void trackViewContentMall(Map attributes) { Forward("trackViewContentMall", {attributes}); }
  static void trackViewContentActivity(Map attributes) { Forward("trackViewContentActivity", {attributes}); }
  static void trackCustom(const std::string& name, Map properties) { Forward("trackCustom", {name, properties}); }
  // Uses the same operation name as the overload above, so the array's length tells them apart:
  // two elements without presets, three with them. An empty presets map still counts as the third.
  static void trackCustom(const std::string& name, Map properties, Map presets) {
    Forward("trackCustom", {name, properties, presets});
  }
  static void track(const std::string& name, Map properties) { Forward("track", {name, properties}); }
  static void track(const std::string& name, Map properties, Map presets) {
    Forward("track", {name, properties, presets});
  }
  // The name is all that links a start to its finish. Nothing is remembered here, so both calls
  // must spell it identically; properties are given at the finish.
  static void eventStart(const std::string& name) { Forward("eventStart", {name}); }
  static void eventFinish(const std::string& name, Map properties) { Forward("eventFinish", {name, properties}); }
  static void reportEventImmediately() { Forward("reportEventImmediately"); }

  static void userInit(Map properties) { Forward("userInit", {properties}); }
  static void userUpdate(Map properties) { Forward("userUpdate", {properties}); }
  static void userAdd(Map properties) { Forward("userAdd", {properties}); }
  static void userAppend(Map properties) { Forward("userAppend", {properties}); }
  // Takes several keys in one call, whereas unsetSuperProperty takes one.
  static void userUnset(const std::vector<std::string>& keys);
  // The number is passed on as given; this layer attaches no meaning to it.
  static void userDelete(int deleteType) { Forward("userDelete", {deleteType}); }

  // The empty braces keep the argument array's place, so that the callback lands in the third
  // parameter. The callback is moved, as this function has no further use for it.
  static void deeplinkCompletionHandler(Callback callback) {
    Forward("deeplinkCompletionHandler", {}, std::move(callback));
  }
  static void delayDeeplinkCompletionHandler(Callback callback) {
    Forward("delayDeeplinkCompletionHandler", {}, std::move(callback));
  }
  static void handleDeepLinkUrl(const std::string& url) { Forward("handleDeepLinkUrl", {url}); }
  // Named after the request in Apple's App Tracking Transparency, which likewise delivers its
  // answer through a completion handler.
  static void requestTrackingAuthorizationWithCompletionHandler(Callback callback) {
    Forward("requestTrackingAuthorizationWithCompletionHandler", {}, std::move(callback));
  }
  // This and the two functions below mirror the three forms of Apple's SKAdNetwork conversion
  // update. Each has an operation name of its own, unlike the track overloads, which share one.
  static void updatePostbackConversionValue(int conversionValue, Callback callback) {
    Forward("updatePostbackConversionValue", {conversionValue}, std::move(callback));
  }
  static void updateConversionValueCoarseValue(int fineValue, const std::string& coarseValue, Callback callback) {
    Forward("updateConversionValueCoarseValue", {fineValue, coarseValue}, std::move(callback));
  }
  // The lock flag is an int and therefore travels as a number: 20, "high" and 1 become [20,
  // "high", 1], with 1 rather than true as the last element.
  static void updateConversionValueCoarseValueLockWindow(int fineValue, const std::string& coarseValue, int lockWindow,
                                                         Callback callback) {
    Forward("updateConversionValueCoarseValueLockWindow", {fineValue, coarseValue, lockWindow}, std::move(callback));
  }

 private:
  // The single way through for the operations above. The arguments are usually a temporary that
  // lives until the call returns, so anything needed later has to be copied. Without a callback
  // the parameter is an empty std::function, and calling one throws std::bad_function_call, so it
  // must be tested first.
  static json::Value Forward(std::string_view operation, const json::Array& args = {}, Callback callback = {});
  // Together with MapOf, turns the loosely typed result into the type that the public getter
  // promises, with an empty optional to stand for no value.
  static std::optional<std::string> TextOf(const json::Value& result);
  static std::optional<json::Object> MapOf(const json::Value& result);
};

}  // namespace quillmoor::kit
