#pragma once

#include <string>
#include <vector>

#include "quillmoor/platform/async/task.h"
#include "quillmoor/platform/engine/java.h"

// The way to the Java wrapper of the public-DNS service. Any thread may call these. A look-up that fails or finds
// nothing gives no addresses.

namespace quillmoor::transport {

class AlipdnsHelper {
 public:
  // Asks the device once. The thread that asks stays attached to the Java VM.
  static bool IsSupportedPDNS();

  // Look-ups run one at a time, in the order asked for, and cannot be cancelled.
  static Task<std::vector<std::string>> getIPsV4ByHost(std::string hostName);

 private:
  static bool GetOsVersionIsSupported();
};

class AndroidAlipdnsHelper {
 public:
  // Marks the calling thread as one that must never be attached or detached.
  static void InitMainThread();

  // Blocks until the wrapper answers.
  static std::vector<std::string> getIPsV4ByHost(const std::string& hostName);

 private:
  static bool TryAttachToJvm();

  // Null while the class is missing.
  static JavaObject getAliDnsWrapper();
};

}  // namespace quillmoor::transport
