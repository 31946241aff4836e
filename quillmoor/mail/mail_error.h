#pragma once

#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <string_view>

#include "quillmoor/services/api/api_exception.h"

namespace quillmoor::mail {

// Why a claim or a polling run failed. A plain value.
struct MailError {
  static constexpr std::int32_t kCertificateRefused = 501;

  static MailError Of(services::CommonErrorCodes code, std::string message);

  // What a failure means to the game. A service's failures are logged as warnings under the operation's name; any other
  // is an internal error.
  static MailError From(const std::exception_ptr& failure, std::string_view operation);

  bool operator==(const MailError&) const = default;

  // One of the common error codes, an HTTP status, -1 for a request that failed on its way, or kCertificateRefused.
  std::int32_t StatusCode = 0;
  std::optional<std::string> RawMessage;
};

using AcceptMailAttachmentsError = MailError;
using GetNotifyAttachmentsError = MailError;

}  // namespace quillmoor::mail
