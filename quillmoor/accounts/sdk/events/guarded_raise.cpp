#include "quillmoor/accounts/sdk/events/guarded_raise.h"

#include "quillmoor/platform/base/error.h"
#include "quillmoor/platform/base/log.h"

namespace quillmoor::accounts::detail {

void LogHandlerFailure(std::string_view name, const std::exception_ptr& error) {
  LogError("{} Get Err:{}", name, Describe(error));
}

}  // namespace quillmoor::accounts::detail
