/*
 * Carries IPv4 look-ups over to a Java wrapper class. The asynchronous call hands the host name to
 * the runner's single thread, which attaches itself to the Java VM, calls the wrapper, splits its
 * answer and detaches again. The support answer, the wrapper and the main thread's id live in one
 * app-wide object, guarded or atomic because several threads reach it.
 */
#include "quillmoor/transport/dns/alipdns_helper.h"

#include <unistd.h>

#include "quillmoor/platform/base/app_static.h"
#include "quillmoor/platform/base/log.h"
#include "quillmoor/platform/base/text.h"
#include "quillmoor/transport/dns/no_main_thread_runner.h"

namespace quillmoor::transport {
namespace {

constexpr auto kWrapperClass = "com.quillmoor.sdk.wrapper.AlipdnsWrapper";
constexpr int kLastUnsupportedApiLevel = 25;

struct JavaSide {
  Guarded<std::optional<bool>> OsVersionSupported;
  Guarded<JavaObject> Wrapper;
  // No thread has the id -1, so until `InitMainThread` has run, no thread counts as the main one.
  std::atomic<pid_t> MainThreadId = -1;
};

AppStatic<JavaSide> javaSide;

}  // namespace

bool AlipdnsHelper::IsSupportedPDNS() {
  return javaSide->OsVersionSupported.With([](std::optional<bool>& supported) {
    // Asked under the guard, so that threads arriving together cause one query. A failed query
    // counts as unsupported and is kept like any other answer.
    if (!supported) supported = GetOsVersionIsSupported();
    return *supported;
  });
}

bool AlipdnsHelper::GetOsVersionIsSupported() {
  try {
    Java::Bridge()->AttachCurrentThread();
    return Java::Class("android.os.Build$VERSION").GetStatic<std::int32_t>("SDK_INT") > kLastUnsupportedApiLevel;
  } catch (const std::exception&) {
    return false;
  }
}

Task<std::vector<std::string>> AlipdnsHelper::getIPsV4ByHost(std::string hostName) {
  // Made before the runner, so that it outlasts the runner's thread when the app shuts down.
  *javaSide;
  auto& runner = NoMainThreadRunner::Instance();
  runner.Init();
  LogInfo("getIPsV4ByHost 线程ID{}", gettid());
  return runner.RunAsync([hostName = std::move(hostName)] {
    LogInfo("线程ID{}", gettid());
    return AndroidAlipdnsHelper::getIPsV4ByHost(hostName);
  });
}

void AndroidAlipdnsHelper::InitMainThread() {
  javaSide->MainThreadId = gettid();
}

std::vector<std::string> AndroidAlipdnsHelper::getIPsV4ByHost(const std::string& hostName) {
  const bool attached = TryAttachToJvm();
  std::vector<std::string> addresses;
  LogFailureOf([&] {
    if (const auto wrapper = getAliDnsWrapper()) {
      addresses = Split(wrapper.CallStatic<std::string>("getIPsV4ByHost", hostName), ';');
    }
  });
  // Undoes just the attachment made above. The main thread skipped that step, so it stays
  // attached.
  if (attached) Java::Bridge()->DetachCurrentThread();
  std::erase(addresses, "");
  return addresses;
}

bool AndroidAlipdnsHelper::TryAttachToJvm() {
  try {
    return gettid() != javaSide->MainThreadId && Java::Bridge()->AttachCurrentThread() == 0;
  } catch (const std::exception&) {
    return false;
  }
}

JavaObject AndroidAlipdnsHelper::getAliDnsWrapper() {
  return javaSide->Wrapper.With([](JavaObject& wrapper) {
    // A class that was not found leaves this null, so the next look-up searches again; once found,
    // it is kept.
    if (!wrapper) wrapper = Java::Bridge()->FindClass(kWrapperClass);
    return wrapper;
  });
}

}  // namespace quillmoor::transport
