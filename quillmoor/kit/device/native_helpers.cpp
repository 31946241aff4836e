#include "quillmoor/kit/device/native_helpers.h"

#include "quillmoor/platform/base/app_static.h"
#include "quillmoor/platform/base/log.h"
#include "quillmoor/platform/engine/app.h"
#include "quillmoor/platform/engine/device.h"
#include "quillmoor/platform/engine/java.h"
#include "quillmoor/platform/json/json.h"

namespace quillmoor::kit {

constexpr auto JsonFields(Tag<DeviceInfo>) {
  return Fields(Field("soc_name", &DeviceInfo::soc_name), Field("soc_model", &DeviceInfo::soc_model),
                Field("device_name", &DeviceInfo::device_name), Field("gpu_name", &DeviceInfo::gpu_name));
}

namespace {

// A result of the speech engine. Its scores, positions and sentence numbers are not read.
struct ChineseWord {
  std::string Text;
};
constexpr auto JsonFields(Tag<ChineseWord>) {
  return Fields(Field("w", &ChineseWord::Text));
}

struct Sentence {
  std::vector<ChineseWord> Words;
};
constexpr auto JsonFields(Tag<Sentence>) {
  return Fields(Field("cw", &Sentence::Words));
}

struct VoiceInfo {
  std::vector<Sentence> Sentences;
};
constexpr auto JsonFields(Tag<VoiceInfo>) {
  return Fields(Field("ws", &VoiceInfo::Sentences));
}

struct State {
  JavaObject VibrateHelperJavaClass;
  JavaObject VoiceHelperJavaClass;
  Event<const std::string&> OnAppendSentenceParts;
  std::optional<DeviceInfo> Device;
};

AppStatic<State> state;

bool IsAndroid() {
  return Device::Platform() == RuntimePlatform::Android;
}

JavaObject HelperClass(const std::string& name) {
  return Java::Class("com.quillmoor.fenwoldAndroid." + name);
}

JavaObject ApplicationContext() {
  return Java::CurrentActivity().Call<JavaObject>("getApplicationContext");
}

JavaObject InitializedHelper(const std::string& name) {
  auto helper = HelperClass(name);
  helper.CallStatic("Init", ApplicationContext());
  return helper;
}

DeviceInfo ReadDeviceInfo() {
  const auto facts = Device::Facts();
  auto info = IsAndroid() ? json::Read<DeviceInfo>(HelperClass("DeviceHelper").CallStatic<std::string>("GetDeviceInfo"))
                          : DeviceInfo{facts.ProcessorType, facts.ProcessorType, facts.Name, {}};
  info.gpu_name = facts.GraphicsDeviceName;
  return info;
}

}  // namespace

void VibrateHelper::Init() {
  if (!IsAndroid()) return;
  state->VibrateHelperJavaClass = InitializedHelper("VibrateHelper");
  InitializedHelper("VoiceHelper");
}

void VibrateHelper::Vibrate(std::int64_t milliseconds) {
  if (IsAndroid()) state->VibrateHelperJavaClass.CallStatic("Vibrate", milliseconds);
}

void VoiceHelper::Init() {
  if (IsAndroid()) state->VoiceHelperJavaClass = InitializedHelper("VoiceHelper");
}

void VoiceHelper::StartTalking() {
  if (IsAndroid()) state->VoiceHelperJavaClass.CallStatic("StartTalking");
}

void VoiceHelper::StopTalking() {
  if (IsAndroid()) state->VoiceHelperJavaClass.CallStatic("StopTalking");
}

void VoiceHelper::OnTalkingResult(const std::string& json) {
  std::string text;
  for (const auto& sentence : json::Read<VoiceInfo>(json).Sentences) {
    for (const auto& word : sentence.Words) text += word.Text;
  }
  OnAppendSentenceParts().Raise(text);
}

Event<const std::string&>& VoiceHelper::OnAppendSentenceParts() {
  return state->OnAppendSentenceParts;
}

void ApkHelper::InstallAPK(const std::string& filePath) {
  if (!IsAndroid()) return;
  LogInfo("INSTALL_APK: {}", filePath);
  HelperClass("ApkHelper").CallStatic("InstallAPK", ApplicationContext(), filePath);
}

std::int32_t ApkHelper::GetAppVersionCode() {
  if (!IsAndroid()) return -1;
  const auto activity = Java::CurrentActivity();
  return activity.Call<JavaObject>("getPackageManager")
      .Call<JavaObject>("getPackageInfo", activity.Call<std::string>("getPackageName"), 0)
      .Get<std::int32_t>("versionCode");
}

std::string ApkHelper::GetCurrentApkName() {
  return IsAndroid() ? fmt::format("{}-{}.apk", App::Identifier(), GetCurrentVersionName()) : "null";
}

std::string ApkHelper::GetCurrentVersionName() {
  return IsAndroid() ? fmt::format("{}.{}", App::Version(), GetAppVersionCode()) : "null";
}

DeviceInfo DeviceHelper::GetDeviceInfo() {
  if (!state->Device) state->Device = ReadDeviceInfo();
  return *state->Device;
}

}  // namespace quillmoor::kit
