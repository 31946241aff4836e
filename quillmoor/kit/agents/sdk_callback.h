#pragma once

#include <exception>
#include <functional>
#include <optional>
#include <string>

#include "quillmoor/platform/base/event.h"
#include "quillmoor/platform/json/fields.h"

namespace quillmoor::kit {

class BaseAccountAgent;
class BaseAdAgent;

// Why a channel login failed.
struct SdkError {
  // "DefaultError" from an Android channel; the platform's number, as text, from the Apple agent.
  std::string errorCode;
  std::string message;
  std::exception_ptr exception;
};

struct ParamLogin {
  // Leaves out the token, so it may be logged.
  std::string ToString() const;

  std::optional<std::string> name;
  std::optional<std::string> token;
  std::optional<std::string> uid;
  std::optional<std::string> email;
  std::optional<std::string> extra;
};
constexpr auto JsonFields(Tag<ParamLogin>) {
  return Fields(Field("name", &ParamLogin::name), Field("token", &ParamLogin::token), Field("uid", &ParamLogin::uid),
                Field("email", &ParamLogin::email), Field("extra", &ParamLogin::extra));
}

// Where the results of the channel SDKs reach the rest of the system. The events are raised on the main thread, and any
// thread may add or remove a handler. The two hooks are for the main thread.
class SdkCallback {
 public:
  using Text = const std::string&;

  void OnLogin(Text paramLogin, BaseAccountAgent& agent) const { onLogin.Raise(paramLogin, agent); }
  void OnLoginFail(const SdkError& sdkError, BaseAccountAgent& agent) const { onLoginFail.Raise(sdkError, agent); }
  void OnLogout(BaseAccountAgent& agent) const { onLogout.Raise(agent); }
  void OnSwitchUser(Text loginParam, BaseAccountAgent& agent) const { onSwitchUser.Raise(loginParam, agent); }
  void OnRealNameResult(Text extra, Text uid, BaseAccountAgent& agent) const {
    onRealNameResult.Raise(extra, uid, agent);
  }
  void OnAddition(Text extra, BaseAccountAgent& agent) const { onAddition.Raise(extra, agent); }
  void OnSdkAccountIsNull(Text extra) const { onSdkAccountIsNull.Raise(extra); }

  void OnAdShow(Text placeId, BaseAdAgent& agent) const { onAdShow.Raise(placeId, agent); }
  void OnAdClose(Text placeId, BaseAdAgent& agent) const { onAdClose.Raise(placeId, agent); }
  void OnAdClick(Text placeId, BaseAdAgent& agent) const { onAdClick.Raise(placeId, agent); }
  void OnAdComplete(Text placeId, BaseAdAgent& agent) const { onAdComplete.Raise(placeId, agent); }

  void OnScreenShotNoPermission(Text extra) const { onScreenShotNoPermission.Raise(extra); }
  void OnDetectScreenShot(Text extra) const { onDetectScreenShot.Raise(extra); }
  void OnMediaChange(Text extra) const { onMediaChange.Raise(extra); }
  void OnAudioFocus(Text extra) const { onAudioFocus.Raise(extra); }
  void OnConfigurationChanged(Text extra) const { onConfigurationChanged.Raise(extra); }
  void OnDisAgreePrivacy(Text extra) const { onDisAgreePrivacy.Raise(extra); }
  void OnCancelUpdate(Text extra) const { onCancelUpdate.Raise(extra); }

  // A hook may replace or clear itself.
  bool IsUmpFormRequired() const;
  void ShowUmpPrivacyForm() const;

  // The text of a login or a switch is the channel's JSON, which serves as a credential: never log it.
  Event<Text, BaseAccountAgent&> onLogin;
  Event<const SdkError&, BaseAccountAgent&> onLoginFail;
  Event<BaseAccountAgent&> onLogout;
  Event<Text, BaseAccountAgent&> onSwitchUser;
  Event<Text, BaseAccountAgent&> onRecvRealName;
  // The status, then the agent's uid.
  Event<Text, Text, BaseAccountAgent&> onRealNameResult;
  Event<Text, BaseAccountAgent&> onAddition;
  Event<Text> onSdkAccountIsNull;

  Event<Text, BaseAdAgent&> onAdShow;
  Event<Text, BaseAdAgent&> onAdClose;
  Event<Text, BaseAdAgent&> onAdComplete;
  Event<Text, BaseAdAgent&> onAdClick;

  Event<Text> onScreenShotNoPermission;
  Event<Text> onDetectScreenShot;
  Event<Text> onMediaChange;
  Event<Text> onAudioFocus;
  Event<Text> onConfigurationChanged;
  Event<Text> onDisAgreePrivacy;
  Event<Text> onCancelUpdate;

  std::function<bool()> isUmpFormRequired;
  std::function<void()> showUmpPrivacyForm;
};

}  // namespace quillmoor::kit
