#pragma once

#include <optional>
#include <string>
#include <vector>

#include "quillmoor/platform/async/task.h"

namespace quillmoor::transport {

// Resolves host names through a public-DNS service in place of the device's resolver. Any thread may call it.
class SafeDNSResolver {
 public:
  // IPv4 addresses in dotted form, at least one, or absent on any failure. Completes on the main thread when called on
  // it. A look-up that has not answered in `kLongestLookUp` is given up, and until it returns every other is absent at
  // once, so that requests go on with the system's resolver.
  static Task<std::optional<std::vector<std::string>>> Resolve(std::string domain);

  static constexpr Duration kLongestLookUp = std::chrono::seconds(5);

  // Android 8 (API level 26) or later.
  static bool IsOSSupported();
};

}  // namespace quillmoor::transport
