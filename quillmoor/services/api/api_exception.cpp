#include "quillmoor/services/api/api_exception.h"

#include <vector>

#include <fmt/core.h>

#include "quillmoor/platform/base/numbers.h"
#include "quillmoor/platform/base/text.h"

namespace quillmoor::services {
namespace {

constexpr std::size_t kQuotedResponseLength = 512;
constexpr int kTooManyRequests = 429;
constexpr int kDefaultRetrySeconds = 10;

std::string ComposeMessage(std::string_view message, int statusCode, const std::optional<std::string>& response) {
  return fmt::format("{}\n\nStatus: {}\nResponse: \n{}", message, statusCode,
                     response ? Utf16Prefix(*response, kQuotedResponseLength) : "(null)");
}

// The letter case of the name counts.
std::vector<std::string> ValuesOf(const std::optional<net::HttpHeaders>& headers, std::string_view name) {
  std::vector<std::string> values;
  if (!headers) return values;
  for (const auto& header : *headers) {
    if (header.Name == name) values.push_back(header.Value);
  }
  return values;
}

std::string GetTraceId(const std::optional<net::HttpHeaders>& headers) {
  const auto values = ValuesOf(headers, "x-trace-id");
  return values.empty() ? "" : values.front();
}

int RetrySecondsOf(const std::optional<net::HttpHeaders>& headers) {
  const auto values = ValuesOf(headers, "Retry-After");
  return values.empty() ? kDefaultRetrySeconds : TryParseInteger<int>(values.back()).value_or(0);
}

CommonErrorCodes RecognizeLocalException(const std::exception_ptr& error) {
  const auto kind = KindOf(error);
  if (kind == ErrorKind::Cancelled || kind == ErrorKind::Timeout) return CommonErrorCodes::NETWORK_TIMEOUT;
  if (kind != ErrorKind::HttpRequest) return CommonErrorCodes::INTERNAL_ERROR;
  const auto causeKind = KindOf(CauseOf(error));
  if (causeKind == ErrorKind::Authentication) return CommonErrorCodes::NETWORK_UNTRUSTED;
  return causeKind == ErrorKind::Timeout ? CommonErrorCodes::NETWORK_TIMEOUT : CommonErrorCodes::NETWORK_UNREACHABLE;
}

CommonErrorCodes CodeOf(int statusCode, const std::exception_ptr& cause) {
  switch (statusCode) {
    case ApiException::kOffline:
      return CommonErrorCodes::NETWORK_UNREACHABLE;
    case ApiException::kSendFailed:
      return RecognizeLocalException(cause);
    case kTooManyRequests:
      return CommonErrorCodes::RATE_LIMITED;
    default:
      return CommonErrorCodes::INTERNAL_ERROR;
  }
}

}  // namespace

ApiException::ApiException(std::string_view message, int statusCode, std::optional<std::string> response,
                           std::optional<net::HttpHeaders> headers, ErrorResponse result, std::exception_ptr cause)
    : Error(ErrorKind::General, ComposeMessage(message, statusCode, response), std::move(cause)),
      _statusCode(statusCode),
      _response(std::move(response)),
      _headers(std::move(headers)),
      _result(std::move(result)) {
  if (!_result.Errordetails) _result.Errordetails.emplace();
  (*_result.Errordetails)["TraceId"] = GetTraceId(_headers);
}

ApiException::ApiException(std::string_view message, int statusCode, std::optional<std::string> response,
                           std::optional<net::HttpHeaders> headers, std::exception_ptr cause)
    : ApiException(message, statusCode, std::move(response), std::move(headers),
                   ErrorResponse{.Error = static_cast<int>(CodeOf(statusCode, cause)),
                                 .Msg = fmt::format("Internal server error, status code: {}", statusCode),
                                 .Exception = cause},
                   cause) {
  auto& details = *_result.Errordetails;
  if (_response) details["Response"] = *_response;
  if (statusCode == kTooManyRequests) details["Retry-After"] = std::to_string(RetrySecondsOf(_headers));
}

std::string ApiException::ToString() const {
  return fmt::format("HTTP Response: \n\n{0}\n\n{1}", _response.value_or(""), Error::ToString());
}

}  // namespace quillmoor::services
