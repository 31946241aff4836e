#include "quillmoor/accounts/sdk/util/observable_result_extension.h"

#include <cmath>

#include "quillmoor/platform/base/log.h"

namespace quillmoor::accounts {

void ObservableResultExtension::LogMappedError() {
  LogInfo("MapErr: result is null? False");
}

Duration ObservableResultExtension::Backoff(Duration initialDelay, int failures) {
  const double seconds = std::ldexp(std::max(ToSeconds(initialDelay), 0.0), failures - 1);
  return std::chrono::round<std::chrono::milliseconds>(FromSeconds(seconds));
}

}  // namespace quillmoor::accounts
