#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "quillmoor/kit/singletons/singletons.h"
#include "quillmoor/platform/base/date_time.h"

namespace quillmoor::kit {

// What the kit asks of the device through the Android side. Main thread only, except where noted.
class NativeUtil : public Singleton<NativeUtil> {
 public:
  static constexpr std::string_view DEFAULTUUID = "default_device_id";

  // Any thread may ask for an identifier. The Android id is DEFAULTUUID in the editor and without a Java side; the
  // unique id is then the device's hashed identifier.
  static std::string GetAndroidID();
  static std::string GetUUID() { return GetAndroidID(); }
  static std::string GetUniqueId();
  static std::string GetDeviceUniqueIdentifier();

  static std::string GetCountryCode();

  static std::int64_t getAppMemory();
  static std::int64_t getTotalMemory();
  static std::int64_t getAvailMemory();

  static std::string GetClipboardText();
  static void SetClipboardText(const std::string& text);

  // False, after a log line, for a text that is no URL and when the Java side fails.
  static bool CanOpenDeepLink(const std::string& url);
  static bool OpenDeepLink(const std::string& url);

  // False in a build without Google Play.
  bool callIsGooglePlayServicesAvailable();
  bool callIsGooglePlayGamesInstalled();

  // Calls back at most once, on the main thread, with midnight of the day picked; never if the dialog cannot be shown.
  void CallShowDatePicker(std::function<void(DateTime)> callback, DateTime openDate);

  void OnTakeScreenShot() const;
  void OnRecordVideo() const;

  // Only an iOS build has these.
  static std::string GetIOS_UUID() { return std::string(DEFAULTUUID); }
  static std::string GetLocaleIdentifier() { return {}; }
  static bool IsiOSAppOnMac() { return false; }
  bool IsRecordVideo() { return false; }
  void ShowSimpleDialog(std::string_view /*title*/, std::string_view /*content*/, std::string_view /*btnContent*/) {}
  void ShowDialogWithExit(std::string_view /*title*/, std::string_view /*content*/, std::string_view /*btnContent*/) {}
  void AddScreenShotAndRecordVideoCb() {}
  void ShowScreenShotOrVideoRecordDialog() {}
  void RequestReview() {}
  bool CheckPhotoLibraryAccess() { return false; }
  void RequestPhotoLibraryAccess() {}

  std::function<void()> OnTakeScreenAction;
  std::function<void()> OnRecordVideoAction;

 private:
  // Callers use this spelling: keep it.
  static void ShowDatePickerAndoird(std::function<void(DateTime)> callback, DateTime openDate);
};

}  // namespace quillmoor::kit
