#pragma once

#include "quillmoor/kit/agents/sdk_agent.h"

// The agents of channel logins. Their results are raised on the hub's SdkCallback. Main thread only.

namespace quillmoor::kit {

class BaseAccountAgent : public SdkAgent {
 public:
  BaseAccountAgent();

  virtual bool sdkLogin() const { return !uid.empty(); }

  // Answered by onLogin or onLoginFail.
  virtual void callLogin(const std::string& /*extra*/) {}
  // Tells the channel that the studio accepted its login.
  virtual void callLoginConfirmSuccess(const std::string& /*extra*/) {}
  // Answered by onLogout: at once, where there is no channel to ask.
  virtual void callLogout(const std::string& extra) { recvLogout(extra); }
  virtual void callSwitchUser(const std::string& /*extra*/) {}
  virtual void callVisitorBindAccount(const std::string& /*extra*/) {}
  virtual void callShowAccountSetting(const std::string& /*extra*/) {}
  virtual void callRealNameAuth() {}
  virtual void callRequestRealName() {}

  virtual void recvLogin(const std::string& arg);
  virtual void recvLoginFail(const std::string& arg);
  // Also empties the hub's user info.
  virtual void recvLogout(const std::string& arg);
  virtual void recvSwitchUser(const std::string& arg);
  virtual void recvRealNameResult(const std::string& /*arg*/) {}
  virtual void recvAddition(const std::string& /*arg*/) {}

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
  void callLogin(const std::string& extra) override;
  void callLoginConfirmSuccess(const std::string& extra) override;
  void callLogout(const std::string& extra) override;
  void callSwitchUser(const std::string& extra) override;
  void callVisitorBindAccount(const std::string& extra) override;
  void callShowAccountSetting(const std::string& extra) override;
  void callRealNameAuth() override;
  void callRequestRealName() override;

  void recvRealNameResult(const std::string& status) override;
  void recvAddition(const std::string& status) override;
};

// The publishing channel, whose login reply also fills the hub's user info.
class ZuvezUveAccountAgent : public AndroidAccountAgent {
 public:
  // Throws, after raising onLogin, when the reply is no JSON object.
  void recvLogin(const std::string& arg) override;

  // From the latest reply; absent where it lacked the member.
  std::optional<std::string> userId = "";
  std::optional<std::string> channelUserId = "";
  std::optional<std::string> loginExtra = "";
  std::optional<std::string> channelId = "";
};

}  // namespace quillmoor::kit
