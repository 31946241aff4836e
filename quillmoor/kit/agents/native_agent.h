#pragma once

#include "quillmoor/kit/agents/sdk_agent.h"

namespace quillmoor::kit {

// The activity's own dialogs, identifiers and screenshot detection. The hub does not create one: a build that wants it
// attaches it where the Android side can address it. Main thread only.
class BaseNativeAgent : public SdkAgent {
 public:
  BaseNativeAgent();

  virtual void showExitDialog(const std::string& extra);
  virtual void toast(const std::string& message);
  virtual void InitScreenShotUtil(bool needRequestPermission);
  std::string getAndroidID();
  std::string getDeviceId() { return {}; }

  virtual void recvOnCreate(const std::string& /*extra*/) {}
  // Quits the app.
  virtual void recvConfirmExit(const std::string& extra);
  void recvScreenShotNoPermission(const std::string& extra);
  void recvDetectScreenShot(const std::string& path);
  void recvMediaChange(const std::string& urlStr);
};

}  // namespace quillmoor::kit
