/*
 * Writes one error line for a caught exception, naming the event whose handler threw it, and lets
 * execution carry on.
 */
#include "quillmoor/accounts/sdk/events/guarded_raise.h"

#include "quillmoor/platform/base/error.h"
#include "quillmoor/services/facades/log_helper.h"

namespace quillmoor::accounts::detail {

void LogHandlerFailure(std::string_view name, const std::exception_ptr& error) {
  services::LogHelper::Instance().LogError(std::string(name) + " Get Err:" + Describe(error));
}

}  // namespace quillmoor::accounts::detail
