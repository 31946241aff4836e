#pragma once

#include "quillmoor/kit/agents/sdk_agent.h"

// The agents of channel logins. Their results are raised on the hub's SdkCallback. Main thread only.

namespace quillmoor::kit {

class BaseAccountAgent : public SdkAgent {
 public:
  BaseAccountAgent();

  virtual bool sdkLogin() const { return !uid.empty(); }

  // Answered by onLogin or onLoginFail.
  virtual void callLogin(Text /*extra*/) {}
  // Tells the channel that the studio accepted its login.
  virtual void callLoginConfirmSuccess(Text /*extra*/) {}
  // Answered by onLogout: at once, where there is no channel to ask.
  virtual void callLogout(Text extra) { recvLogout(extra); }
  virtual void callSwitchUser(Text /*extra*/) {}
  virtual void callVisitorBindAccount(Text /*extra*/) {}
  virtual void callShowAccountSetting(Text /*extra*/) {}
  virtual void callRealNameAuth() {}
  virtual void callRequestRealName() {}

  virtual void recvLogin(Text arg);
  virtual void recvLoginFail(Text arg);
  // Also empties the hub's user info.
  virtual void recvLogout(Text arg);
  virtual void recvSwitchUser(Text arg);
  virtual void recvRealNameResult(Text /*arg*/) {}
  virtual void recvAddition(Text /*arg*/) {}

  std::string uid;
  std::string token;
};

// For a distro without an account SDK.
class EmptyAccountAgent : public BaseAccountAgent {
 public:
  bool SdkInited() const override { return true; }
};

// Forwards everything to its Java agent.
class AndroidAccountAgent : public BaseAccountAgent {
 public:
  void callLogin(Text extra) override;
  void callLoginConfirmSuccess(Text extra) override;
  void callLogout(Text extra) override;
  void callSwitchUser(Text extra) override;
  void callVisitorBindAccount(Text extra) override;
  void callShowAccountSetting(Text extra) override;
  void callRealNameAuth() override;
  void callRequestRealName() override;

  void recvRealNameResult(Text status) override;
  void recvAddition(Text status) override;
};

// The publishing channel, whose login reply also fills the hub's user info.
class ZuvezUveAccountAgent : public AndroidAccountAgent {
 public:
  // Throws, after raising onLogin, when the reply is no JSON object.
  void recvLogin(Text arg) override;

  // From the latest reply; absent where it lacked the member.
  std::optional<std::string> userId = "";
  std::optional<std::string> channelUserId = "";
  std::optional<std::string> loginExtra = "";
  std::optional<std::string> channelId = "";
};

}  // namespace quillmoor::kit
