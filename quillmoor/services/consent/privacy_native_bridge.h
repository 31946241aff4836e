#pragma once

#include <string>

#include "quillmoor/platform/engine/component.h"
#include "quillmoor/platform/engine/java.h"

namespace quillmoor::services {

// The consent manager's line to the Android activity, which owns the consent screen. Main thread only.
class PrivacyNativeBridge final : public Component {
 public:
  // Null until the consent manager has been made.
  static PrivacyNativeBridge* Instance();

  const JavaObject& engineActivity();

  // The consent document. Empty when there is none and, after a log line, when the call fails.
  std::string GetPrivacyJson();

  // No answer comes back. What the Java side throws reaches the caller.
  void ShowAndroidPrivacyWindow() { engineActivity().Call("callShowPrivacy"); }

  // Android has none.
  static std::string GetLocaleIdentifier() { return {}; }

 protected:
  void OnCreate() override;
  void OnDestroy() override { _engineActivity = {}; }

 private:
  JavaObject _engineActivity;
};

}  // namespace quillmoor::services
