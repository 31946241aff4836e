#pragma once

#include "quillmoor/kit/agents/sdk_agent.h"

namespace quillmoor::kit {

// The activity's own dialogs, identifiers and screenshot detection. The hub does not create one: a build that wants it
// attaches it where the Android side can address it. Main thread only.
class BaseNativeAgent : public SdkAgent {
 public:
  BaseNativeAgent();

  virtual void showExitDialog(Text extra);
  virtual void toast(Text message);
  virtual void InitScreenShotUtil(bool needRequestPermission);
  std::string getAndroidID();
  std::string getDeviceId() { return {}; }

  virtual void recvOnCreate(Text /*extra*/) {}
  // Quits the app.
  virtual void recvConfirmExit(Text extra);
  void recvScreenShotNoPermission(Text extra);
  void recvDetectScreenShot(Text path);
  void recvMediaChange(Text urlStr);
};

}  // namespace quillmoor::kit
