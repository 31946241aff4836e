#include "quillmoor/mail/mail_error.h"

#include "quillmoor/platform/base/log.h"
#include "quillmoor/platform/json/value.h"

namespace quillmoor::mail {
namespace {

using services::ApiException;
using enum services::CommonErrorCodes;

// The reply's own body, when that is a JSON object.
std::optional<json::Value> BodyOf(const ApiException& exception) {
  const auto& details = *exception.Result().Errordetails;
  const auto response = details.find("Response");
  auto body = response == details.end() ? std::nullopt : json::TryParse(response->second);
  return body && body->IsObject() ? body : std::nullopt;
}

// Each step knows more than those before it, and overrides them.
MailError FromService(const ApiException& exception, std::string_view operation) {
  const int status = exception.StatusCode();
  MailError error{status, exception.Result().Msg};
  const auto refine = [&](MailError better, std::string_view warning) {
    error = std::move(better);
    LogWarning("[MT] {} Fail {}", operation, warning);
  };
  if (status == ApiException::kOffline) {
    refine(MailError::Of(NETWORK_UNREACHABLE, "NETWORK_UNREACHABLE"), "NETWORK_UNREACHABLE！");
  } else if (status == 200) {
    refine(MailError::Of(INTERNAL_ERROR, exception.what()), "InternalError！");
  } else if (status == ApiException::kSendFailed) {
    refine({status, exception.what()}, "NetworkException");
  }
  if (const auto body = BodyOf(exception)) {
    const auto message = (*body)["msg"].Text();
    refine({status, body->Find("msg") ? std::optional(message) : std::nullopt}, message);
  }
  if (KindOf(CauseOf(exception.Cause())) == ErrorKind::Authentication) {
    refine({MailError::kCertificateRefused, "Certificate AuthenticationException"},
           "Certificate AuthenticationException！");
  }
  return error;
}

}  // namespace

MailError MailError::Of(services::CommonErrorCodes code, std::string message) {
  return {static_cast<std::int32_t>(code), std::move(message)};
}

MailError MailError::From(const std::exception_ptr& failure, std::string_view operation) {
  const auto* exception = ErrorAs<ApiException>(failure);
  return exception ? FromService(*exception, operation) : Of(INTERNAL_ERROR, MessageOf(failure));
}

}  // namespace quillmoor::mail
