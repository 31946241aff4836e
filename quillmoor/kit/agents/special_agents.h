#pragma once

#include "quillmoor/kit/agents/sdk_agent.h"

// The agents of a channel's extras: exit dialog, update check, review, customer service and sharing. Main thread only.

namespace quillmoor::kit {

class BaseSpecialAgent : public SdkAgent {
 public:
  virtual void callPrivacyAgree() {}
  virtual bool callCanShowExitDialog() { return false; }
  virtual std::string callGetChannelId() { return {}; }
  virtual void callShare(const std::string& /*imagePath*/) {}
  virtual void callShareInLeap() {}
  virtual void callShowBBS() {}
  virtual void callCheckUpdate() {}
  virtual void callReview() {}
  virtual void callCustomerService(const std::string& /*extra*/) {}

  virtual void recvCaptureImage() {}
  virtual void recvDoShare() {}
  virtual void recvShareSuccess() {}

 protected:
  BaseSpecialAgent();
};

// For a distro without a special SDK.
class EmptySpecialAgent : public BaseSpecialAgent {
 public:
  bool SdkInited() const override { return true; }
};

class AndroidSpecialAgent : public BaseSpecialAgent {
 public:
  void callPrivacyAgree() override { Call("callPrivacyAgree"); }
  bool callCanShowExitDialog() override { return Call<bool>("callCanShowExitDialog"); }
  std::string callGetChannelId() override { return Call<std::string>("callGetChannelId"); }
  void callCheckUpdate() override { Call("callCheckUpdate"); }
  void callReview() override { Call("callReview"); }
  void callCustomerService(const std::string& extra) override { Call("callCustomerService", extra); }
};

class TapTapSpecialAgent : public AndroidSpecialAgent {
 public:
  TapTapSpecialAgent();
  void recvCancelUpdate(const std::string& extra);
};

class GooglePlaySpecialAgent : public BaseSpecialAgent {
 public:
  void callReview() override { Call("callReview"); }
};

class Game4399SpecialAgent : public BaseSpecialAgent {
 public:
  void callCheckUpdate() override { Call("callCheckUpdate"); }
};

class iOSSpecialAgent : public BaseSpecialAgent {};

}  // namespace quillmoor::kit
