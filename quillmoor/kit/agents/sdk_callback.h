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
  void OnLogin(const std::string& paramLogin, BaseAccountAgent& agent) const { onLogin.Raise(paramLogin, agent); }
  void OnLoginFail(const SdkError& sdkError, BaseAccountAgent& agent) const { onLoginFail.Raise(sdkError, agent); }
  void OnLogout(BaseAccountAgent& agent) const { onLogout.Raise(agent); }
  void OnSwitchUser(const std::string& loginParam, BaseAccountAgent& agent) const {
    onSwitchUser.Raise(loginParam, agent);
  }
  void OnRealNameResult(const std::string& extra, const std::string& uid, BaseAccountAgent& agent) const {
    onRealNameResult.Raise(extra, uid, agent);
  }
  void OnAddition(const std::string& extra, BaseAccountAgent& agent) const { onAddition.Raise(extra, agent); }
  void OnSdkAccountIsNull(const std::string& extra) const { onSdkAccountIsNull.Raise(extra); }

  void OnAdShow(const std::string& placeId, BaseAdAgent& agent) const { onAdShow.Raise(placeId, agent); }
  void OnAdClose(const std::string& placeId, BaseAdAgent& agent) const { onAdClose.Raise(placeId, agent); }
  void OnAdClick(const std::string& placeId, BaseAdAgent& agent) const { onAdClick.Raise(placeId, agent); }
  void OnAdComplete(const std::string& placeId, BaseAdAgent& agent) const { onAdComplete.Raise(placeId, agent); }

  void OnScreenShotNoPermission(const std::string& extra) const { onScreenShotNoPermission.Raise(extra); }
  void OnDetectScreenShot(const std::string& extra) const { onDetectScreenShot.Raise(extra); }
  void OnMediaChange(const std::string& extra) const { onMediaChange.Raise(extra); }
  void OnAudioFocus(const std::string& extra) const { onAudioFocus.Raise(extra); }
  void OnConfigurationChanged(const std::string& extra) const { onConfigurationChanged.Raise(extra); }
  void OnDisAgreePrivacy(const std::string& extra) const { onDisAgreePrivacy.Raise(extra); }
  void OnCancelUpdate(const std::string& extra) const { onCancelUpdate.Raise(extra); }

  // A hook may replace or clear itself.
  bool IsUmpFormRequired() const;
  void ShowUmpPrivacyForm() const;

  // The text of a login or a switch is the channel's JSON, which serves as a credential: never log it.
  Event<const std::string&, BaseAccountAgent&> onLogin;
  Event<const SdkError&, BaseAccountAgent&> onLoginFail;
  Event<BaseAccountAgent&> onLogout;
  Event<const std::string&, BaseAccountAgent&> onSwitchUser;
  Event<const std::string&, BaseAccountAgent&> onRecvRealName;
  // The status, then the agent's uid.
  Event<const std::string&, const std::string&, BaseAccountAgent&> onRealNameResult;
  Event<const std::string&, BaseAccountAgent&> onAddition;
  Event<const std::string&> onSdkAccountIsNull;

  Event<const std::string&, BaseAdAgent&> onAdShow;
  Event<const std::string&, BaseAdAgent&> onAdClose;
  Event<const std::string&, BaseAdAgent&> onAdComplete;
  Event<const std::string&, BaseAdAgent&> onAdClick;

  Event<const std::string&> onScreenShotNoPermission;
  Event<const std::string&> onDetectScreenShot;
  Event<const std::string&> onMediaChange;
  Event<const std::string&> onAudioFocus;
  Event<const std::string&> onConfigurationChanged;
  Event<const std::string&> onDisAgreePrivacy;
  Event<const std::string&> onCancelUpdate;

  std::function<bool()> isUmpFormRequired;
  std::function<void()> showUmpPrivacyForm;
};

}  // namespace quillmoor::kit
