#include "quillmoor/kit/device/native_util.h"

#include "quillmoor/kit/agents/agent_hub.h"
#include "quillmoor/kit/device/date_callback.h"
#include "quillmoor/kit/storage/hashes.h"
#include "quillmoor/platform/base/log.h"
#include "quillmoor/platform/base/mutex.h"
#include "quillmoor/platform/base/text.h"
#include "quillmoor/platform/engine/device.h"

namespace quillmoor::kit {
namespace {

// The identifiers are empty until they are first read.
struct Cache {
  Guarded<std::string> AndroidId;
  Guarded<std::string> DeviceId;
  Guarded<JavaObject> AndroidNativeUtil;
  Guarded<JavaObject> Activity;
};

AppStatic<Cache> cache;

template <class T, class Fetch>
T Cached(Guarded<T>& kept, Fetch fetch) {
  if (auto value = kept.Get(); value != T()) return value;
  const T value = fetch();
  kept.Set(value);
  return value;
}

JavaObject JavaUtil() {
  return Cached(cache->AndroidNativeUtil, [] { return Java::Class("com.quillmoorsdk.sdkbridge.util.NativeUtil"); });
}

JavaObject Activity() {
  return Cached(cache->Activity, Java::CurrentActivity);
}

std::string FetchAndroidId() {
  if (Device::Platform() == RuntimePlatform::Editor || !Java::IsAvailable())
    return std::string(NativeUtil::DEFAULTUUID);
  std::string id;
  AgentHub::CallJNIWithSafeThread([&] { id = Activity().CallStatic<std::string>("getAndroidID"); });
  return id;
}

bool AskAboutDeepLink(std::string_view operation, std::string_view method, const std::string& url) {
  if (url.empty()) {
    LogWarning("[MT] {}: URL is null or empty", operation);
    return false;
  }
  if (!Contains(url, "://")) {
    LogWarning("[MT] {}: Invalid URL format - {}", operation, url);
    return false;
  }
  try {
    return JavaUtil().CallStatic<bool>(method, url);
  } catch (const std::exception& error) {
    LogError("[MT] Exception when calling {}: {}", method, error.what());
    return false;
  }
}

bool AskGooglePlay(std::string_view method) {
  try {
    const auto agent = Java::Bridge()->FindClass(AgentHub::JavaAgentClass(AndroidAgentType::GooglePlaySpecial));
    if (agent) return agent.CallStatic<bool>(method);
    LogInfo("[MT] GooglePlaySpecialAgent class not found,api: {} 将默认返回false。如果当前不是谷歌包体实机运行，请忽略",
            method);
  } catch (const std::exception& error) {
    LogInfo("[MT] Exception when calling {}: {},如果当前不是谷歌包体实机运行。请忽略", method, error.what());
  }
  return false;
}

// For both halves of showing the picker: the request, and the work on the Android UI thread.
void TryDatePickerStep(const std::function<void()>& step) {
  try {
    step();
  } catch (const std::exception& error) {
    LogError("[MT] Exception when calling ShowDatePickerAndoird: {}", error.what());
  }
}

void ShowDatePickerDialog(const JavaObject& activity, const JavaObject& listener, DateTime date) {
  const auto theme = Java::Class("android.R$style").GetStatic<std::int32_t>("Theme_DeviceDefault_Light_Dialog_Alert");
  Java::New("android.app.DatePickerDialog", activity, theme, listener, date.Year(), date.Month() - 1, date.Day())
      .Call("show");
}

}  // namespace

std::string NativeUtil::GetAndroidID() {
  return Cached(cache->AndroidId, FetchAndroidId);
}

std::string NativeUtil::GetUniqueId() {
  auto id = GetUUID();
  return id == DEFAULTUUID ? GetDeviceUniqueIdentifier() : id;
}

std::string NativeUtil::GetDeviceUniqueIdentifier() {
  return Cached(cache->DeviceId, [] { return MD5::GetBase64HashFromString(Device::Facts().UniqueIdentifier, 2, 2); });
}

std::string NativeUtil::GetCountryCode() {
  return Java::Class("java.util.Locale").CallStatic<JavaObject>("getDefault").Call<std::string>("getCountry");
}

std::int64_t NativeUtil::getAppMemory() {
  return JavaUtil().CallStatic<std::int64_t>("getAppMemory");
}

std::int64_t NativeUtil::getTotalMemory() {
  return JavaUtil().CallStatic<std::int64_t>("getTotalMemory");
}

std::int64_t NativeUtil::getAvailMemory() {
  return JavaUtil().CallStatic<std::int64_t>("getAvailMemory");
}

std::string NativeUtil::GetClipboardText() {
  return JavaUtil().CallStatic<std::string>("getClipboardContent", Activity());
}

void NativeUtil::SetClipboardText(const std::string& text) {
  JavaUtil().CallStatic("copyToClipboard", text, Activity());
}

bool NativeUtil::CanOpenDeepLink(const std::string& url) {
  return AskAboutDeepLink("CanOpenDeepLink", "canOpenDeepLink", url);
}

bool NativeUtil::OpenDeepLink(const std::string& url) {
  return AskAboutDeepLink("OpenDeepLink", "openDeepLink", url);
}

bool NativeUtil::callIsGooglePlayServicesAvailable() {
  return AskGooglePlay("isGooglePlayServicesAvailable");
}

bool NativeUtil::callIsGooglePlayGamesInstalled() {
  return AskGooglePlay("isGooglePlayGamesInstalled");
}

void NativeUtil::CallShowDatePicker(std::function<void(DateTime)> callback, DateTime openDate) {
  TryDatePickerStep([&] { ShowDatePickerAndoird(std::move(callback), openDate); });
}

void NativeUtil::ShowDatePickerAndoird(std::function<void(DateTime)> callback, DateTime openDate) {
  const auto activity = AgentHub::Instance().engineActivity();
  const auto listener = std::make_shared<DateCallback>(std::move(callback))->AsListener();
  const auto run = [=](std::string_view method, const JavaArgs&) {
    if (method == "run") TryDatePickerStep([&] { ShowDatePickerDialog(activity, listener, openDate); });
    return JavaValue();
  };
  activity.Call("runOnUiThread", Java::Bridge()->Proxy("java.lang.Runnable", run));
}

void NativeUtil::OnTakeScreenShot() const {
  if (const auto action = OnTakeScreenAction) action();
}

void NativeUtil::OnRecordVideo() const {
  if (const auto action = OnRecordVideoAction) action();
}

}  // namespace quillmoor::kit
