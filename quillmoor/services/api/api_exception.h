#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "quillmoor/platform/base/error.h"
#include "quillmoor/platform/json/fields.h"
#include "quillmoor/platform/net/http_message.h"
#include "quillmoor/services/results/failure.h"

namespace quillmoor::services {

// The codes that all services share. A service's own codes start at 10000.
enum class CommonErrorCodes {
  SUCCESS = 0,
  INVALID_INPUT = 1,
  NOT_FOUND = 2,
  ALREADY_EXISTS = 3,
  TEMPORARY_UNAVAILABLE = 4,
  CLOSED = 5,
  NETWORK_UNREACHABLE = 30,
  NETWORK_TIMEOUT = 31,
  NETWORK_UNTRUSTED = 32,
  RATE_LIMITED = 33,
  OVERLOAD = 34,
  INTERNAL_ERROR = 100,
};
BOOST_DESCRIBE_ENUM(CommonErrorCodes, SUCCESS, INVALID_INPUT, NOT_FOUND, ALREADY_EXISTS, TEMPORARY_UNAVAILABLE, CLOSED,
                    NETWORK_UNREACHABLE, NETWORK_TIMEOUT, NETWORK_UNTRUSTED, RATE_LIMITED, OVERLOAD, INTERNAL_ERROR)

// The error body of every service.
struct ErrorResponse {
  bool Is(CommonErrorCodes code) const { return Error == static_cast<int>(code); }

  int Error = 0;
  std::optional<std::string> Msg;
  std::optional<ErrorDetails> Errordetails;
  // The cause, in a body that was made up here. It does not travel.
  std::exception_ptr Exception;
};
constexpr auto JsonFields(Tag<ErrorResponse>) {
  return Fields(Field("error", &ErrorResponse::Error).NotNull(), Field("msg", &ErrorResponse::Msg),
                Field("errordetails", &ErrorResponse::Errordetails));
}

// How a service call fails. It always carries an error body, the service's or a made-up one, whose details always hold
// "TraceId". Immutable, so any thread may read it.
class ApiException : public Error {
 public:
  // The statuses of calls that got no reply.
  static constexpr int kOffline = -100;
  static constexpr int kSendFailed = -1;

  ApiException(std::string_view message, int statusCode, std::optional<std::string> response,
               std::optional<net::HttpHeaders> headers, ErrorResponse result, std::exception_ptr cause = nullptr);

  // Makes up the body. Its code follows from the status and the cause; its details hold "Response" when there is one,
  // and for status 429 the seconds to wait as "Retry-After".
  ApiException(std::string_view message, int statusCode, std::optional<std::string> response,
               std::optional<net::HttpHeaders> headers, std::exception_ptr cause = nullptr);

  int StatusCode() const { return _statusCode; }
  // Empty for a body that was read as a record, and absent when there was none.
  const std::optional<std::string>& Response() const { return _response; }
  const std::optional<net::HttpHeaders>& Headers() const { return _headers; }
  const ErrorResponse& Result() const { return _result; }

  std::string ToString() const override;

 private:
  int _statusCode;
  std::optional<std::string> _response;
  std::optional<net::HttpHeaders> _headers;
  ErrorResponse _result;
};

}  // namespace quillmoor::services
