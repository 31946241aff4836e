/*
 * Every failure of a service call becomes a StatusError here: a status, a message for the program
 * and a text for the player. StatusErrorOf is the way in; it sorts the exception by type first and
 * then, for the service client's own exceptions, by cause, reply and status code.
 */
#include "quillmoor/realname/idcheck/service_call.h"

#include "quillmoor/kit/storage/json_util.h"
#include "quillmoor/platform/base/log.h"
#include "quillmoor/platform/base/text.h"
#include "quillmoor/services/api/api_exception.h"

namespace quillmoor::realname {
namespace {

using services::ApiException;

constexpr int kOk = 200;

constexpr KnownError kUnreachable{status::kNetworkUnreachable, "NETWORK_UNREACHABLE", kNetworkUnreachableText};

// The order of the checks decides the answer. A certificate failure is known by its cause and not
// by its code, so it is looked for before the codes, and a message in the reply's own text wins
// over the general texts.
StatusError ErrorOfReply(const ApiException& failure, const FailureTexts& texts) {
  const auto code = failure.StatusCode();
  if (IsCertificateFailure(failure)) {
    return {status::kCertificateFailure, std::string(kCertificateFailureMessage),
            Localized("realname/certificate_authentication_exception", texts.Certificate)};
  }
  if (const auto message = MessageInReplyText(failure)) return {code, *message, *message};
  if (code == ApiException::kOffline) return kUnreachable.Make();
  if (code == ApiException::kSendFailed) {
    return {status::kTransportFailure, failure.what(), Localized(kNetworkExceptionText)};
  }
  // A 200 that still failed had a body that could not be used. It gets the transport status, so
  // that no error carries the code of success.
  if (code == kOk) return {status::kTransportFailure, failure.what(), Localized(texts.General)};
  const auto message = failure.Result().Msg.value_or("");
  return {code, message, message};
}

StatusError ErrorOf(const std::exception_ptr& failure, const FailureTexts& texts) {
  if (const auto* refusal = ErrorAs<ApiException>(failure)) return ErrorOfReply(*refusal, texts);
  if (KindOf(failure) == ErrorKind::Timeout) {
    return {status::kTimeout, "NetWork TimeOut", Localized("realname/network_timeout", texts.Timeout)};
  }
  return {status::kUnknownFailure, MessageOf(failure), Localized(texts.Other)};
}

}  // namespace

StatusError StatusErrorOf(const std::exception_ptr& failure, const FailureTexts& texts) {
  auto error = ErrorOf(failure, texts);
  // The phrase's key tells which operation failed.
  LogError("[MT] Service call failed with status {} ({})", error.StatusCode, texts.General.Key);
  return error;
}

bool IsCertificateFailure(const ApiException& failure) {
  // Looks one level below the exception's direct cause.
  return KindOf(CauseOf(failure.Cause())) == ErrorKind::Authentication;
}

std::optional<std::string> MessageInReplyText(const ApiException& failure) {
  const auto text = services::DetailOf(failure.Result().Errordetails, "Response");
  if (!text || !kit::JsonExtensions::IsValidJson(*text)) return std::nullopt;
  // The text is parsed only after the check above has found it to be JSON.
  return json::Parse(Trim(*text))["msg"].Text();
}

// Gives a call without an answer a value, so that `CallService` has something to hand to its
// judge.
Task<Unit> WithoutReply(Task<> call) {
  co_await std::move(call);
  co_return Unit{};
}

}  // namespace quillmoor::realname
