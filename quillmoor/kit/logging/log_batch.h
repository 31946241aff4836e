#pragma once

#include <string>
#include <vector>

#include "quillmoor/platform/async/task.h"

namespace quillmoor::kit {

// Log lines on their way to the log server, with the session that they belong to.
struct LogBatch {
  std::string ServerUrl;
  std::string SessionId;
  int LogId = 0;
  std::vector<std::string> Lines;
};

// Posts the batch from a worker, up to four times. Completes when it has been delivered or given up.
Task<> PostLogBatch(LogBatch batch);

}  // namespace quillmoor::kit
