/*
 * Fills the Java side with scripted answers for a phone's system services. The constructor
 * registers them, and later calls are answered by the scripts without passing through this class.
 * The locale object and the last date picker's listener stay shared with the scripts, which is how
 * SetCountry and PickDate take effect after construction. Hear uses no script and posts its result
 * to the scene.
 */
#include "host/android/device_services.h"

#include "quillmoor/platform/engine/app.h"
#include "quillmoor/platform/engine/scene.h"
#include "quillmoor/platform/json/value.h"

namespace quillmoor::host {
namespace {

// 64 bits wide because the products below outgrow 32: 8192 * 1048576 is 8589934592.
constexpr std::int64_t kMebibyte = 1 << 20;

}  // namespace

DeviceServices::DeviceServices(JavaSide& java) : _locale(java.MakeObject("locale")) {
  java.Activity().Returns("getAndroidID", kAndroidId);
  java.Class("java.util.Locale").Returns("getDefault", JavaObject(_locale));
  SetCountry("CN");
  AddUtilities(java);
  AddDatePicker(java);
  AddGameHelpers(java);
}

void DeviceServices::PickDate(int year, int month, int day) const {
  // Android counts months from 0, so March goes out as 2. The listener is kept, so a second call
  // reaches it again.
  _dateListener->Get().Call("onDateSet", JavaValue(), year, month - 1, day);
}

void DeviceServices::Hear(const std::vector<std::string>& words) {
  json::Array sentences;
  // Each word becomes an entry of its own: "hi" and "there" give
  // [{"cw":[{"w":"hi"}]},{"cw":[{"w":"there"}]}]. With no words the list is empty and the message
  // still goes out.
  for (const auto& word : words) sentences.push_back(json::Object{{"cw", json::Array{json::Object{{"w", word}}}}});
  const json::Value result = json::Object{{"sn", 1}, {"ls", true}, {"ws", sentences}};
  Scene::PostMessage("AndroidMessageListener", "OnTalkingResult", result.ToString());
}

void DeviceServices::AddUtilities(JavaSide& java) {
  auto& util = java.Class("com.quillmoorsdk.sdkbridge.util.NativeUtil");
  util.Returns("getAppMemory", 300 * kMebibyte)
      .Returns("getTotalMemory", 8192 * kMebibyte)
      .Returns("getAvailMemory", 4096 * kMebibyte)
      .Returns("canOpenDeepLink", true)
      .Returns("openDeepLink", true)
      .On("copyToClipboard", [&util](const JavaArgs& args) {
        // Changes the object whose script is running, which works because Invoke runs a copy of
        // the script.
        util.Returns("getClipboardContent", args.at(0));
        return JavaValue();
      });
  java.Class("com.quillmoorsdk.sdkbridge.util.PermissionUtil").Returns("checkPermissions", true);
  java.Class("com.quillmoorsdk.sdkbridge.util.ScreenShotUtil");
}

void DeviceServices::AddDatePicker(JavaSide& java) {
  constexpr std::int32_t kLightDialogTheme = 0x010302d2;
  java.Class("android.R$style").SetField("Theme_DeviceDefault_Light_Dialog_Alert", kLightDialogTheme);
  java.Class("android.app.DatePickerDialog").On("<init>", [listener = _dateListener](const JavaArgs& args) {
    // Argument 2 of the constructor is the listener. The null returned below makes JavaSide::New
    // hand out the class itself as the dialog.
    listener->Set(args.at(2).As<JavaObject>());
    return JavaValue();
  });
  // The calling thread stands in for the UI thread.
  java.Activity().On("runOnUiThread", [](const JavaArgs& args) {
    args.at(0).As<JavaObject>().Call("run");
    return JavaValue();
  });
}

void DeviceServices::AddGameHelpers(JavaSide& java) {
  const std::string package = "com.quillmoor.fenwoldAndroid.";
  for (const auto* name : {"VibrateHelper", "VoiceHelper", "ApkHelper"}) java.Class(package + name);
  java.Class(package + "DeviceHelper")
      .Returns("GetDeviceInfo", R"({"soc_name":"Desk","soc_model":"D1","device_name":"Stand-in","gpu_name":""})");

  const auto packageInfo = java.MakeObject("packageInfo");
  packageInfo->SetField("versionCode", kVersionCode);
  const auto packageManager = java.MakeObject("packageManager");
  // The handle in this script keeps packageInfo alive after the method ends, as the Java side
  // refers to it weakly.
  packageManager->Returns("getPackageInfo", JavaObject(packageInfo));
  java.Activity()
      .Returns("getApplicationContext", JavaObject(java.MakeObject("context")))
      .Returns("getPackageManager", JavaObject(packageManager))
      .On("getPackageName", [](const JavaArgs&) { return App::Identifier(); });
}

}  // namespace quillmoor::host
