#pragma once

#include <cstdint>
#include <string>

#include "quillmoor/platform/base/event.h"
#include "quillmoor/platform/engine/component.h"

// The game's way to the Java helpers of its own Android project. On any other platform they do nothing, or give the
// stated value. Main thread only.

namespace quillmoor::kit {

class VibrateHelper {
 public:
  // Initialises the Java speech helper as well.
  static void Init();
  // Throws before Init.
  static void Vibrate(std::int64_t milliseconds);
};

class VoiceHelper {
 public:
  static void Init();
  // These throw before Init.
  static void StartTalking();
  static void StopTalking();

  // Raises the event below with the words of this one result, on any platform. Throws when the text is no such result.
  static void OnTalkingResult(const std::string& json);
  static Event<const std::string&>& OnAppendSentenceParts();
};

// Receives the speech results. The game puts it on an object named "AndroidMessageListener".
class AndroidMessageListener : public Component {
 public:
  AndroidMessageListener() { Receive("OnTalkingResult", &AndroidMessageListener::OnTalkingResult); }
  void OnTalkingResult(const std::string& result) { VoiceHelper::OnTalkingResult(result); }
};

class ApkHelper {
 public:
  static void InstallAPK(const std::string& filePath);

  // -1 off Android.
  static std::int32_t GetAppVersionCode();

  // Such as "com.studio.game-1.2.0.57.apk" and "1.2.0.57"; both are "null" off Android.
  static std::string GetCurrentApkName();
  static std::string GetCurrentVersionName();
};

struct DeviceInfo {
  std::string soc_name;
  std::string soc_model;
  std::string device_name;
  std::string gpu_name;
};

class DeviceHelper {
 public:
  // Asks once in a run of the app: the Java helper on Android, and the engine elsewhere.
  static DeviceInfo GetDeviceInfo();
};

// Only an iOS build has these.
class FenwoldIosBridge {
 public:
  static void IOSVibrateInit() {}
  static void IOSVibrate() {}
  static void IOSVoiceInit() {}
  static void IOSStartTalking() {}
  static void IOSStopTalking() {}
  static void IOSTestFlightRedirectTo(const std::string& /*url*/) {}
  static std::int32_t IOSGetVersionCode() { return -1; }
};

}  // namespace quillmoor::kit
