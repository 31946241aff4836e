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
  // it.
  static Task<std::optional<std::vector<std::string>>> Resolve(std::string domain);

  // Android 8 (API level 26) or later.
  static bool IsOSSupported();
};

}  // namespace quillmoor::transport
