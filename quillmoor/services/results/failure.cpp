#include "quillmoor/services/results/failure.h"

#include <fmt/core.h>

#include "quillmoor/platform/base/error.h"

namespace quillmoor::services {

std::optional<std::string> DetailOf(const std::optional<ErrorDetails>& details, std::string_view key) {
  if (!details) return std::nullopt;
  const auto entry = details->find(key);
  return entry != details->end() ? std::optional(entry->second) : std::nullopt;
}

std::string detail::TextOfFailure(std::string_view error, const std::exception_ptr& exception) {
  return fmt::format("Failure`1: {}\r\n{}", error, exception ? MessageOf(exception) + "\r\n" : "");
}

}  // namespace quillmoor::services
