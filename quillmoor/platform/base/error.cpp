/*
 * Builds errors as exception pointers, so that a failure can be stored and passed on as a value,
 * and reads them back. The readers go through ErrorAs, which yields null both for no error and for
 * a foreign type, and each falls back from there. Error::ToString and Describe call each other,
 * one link of the cause chain per round.
 */
#include "quillmoor/platform/base/error.h"

#include <boost/describe/enum.hpp>
#include <boost/describe/enum_to_string.hpp>
#include <fmt/core.h>

namespace quillmoor {

BOOST_DESCRIBE_ENUM(ErrorKind, General, InvalidArgument, MissingArgument, OutOfRange, InvalidOperation, NotFound,
                    NotSupported, NotImplemented, Disposed, Format, Overflow, Io, InvalidData, Crypto, JsonSyntax,
                    JsonMisfit, HttpRequest, Authentication, Cancelled, Timeout)

std::string_view NameOf(ErrorKind kind) {
  return boost::describe::enum_to_string(kind, "General");
}

std::string Error::ToString() const {
  auto text = fmt::format("{}: {}", NameOf(_kind), what());
  // An Io error "a" caused by a Timeout error "b" reads "Io: a ---> Timeout: b". A cause that is
  // no Error adds only its message and ends the chain.
  return _cause ? text + " ---> " + Describe(_cause) : text;
}

std::exception_ptr MakeError(ErrorKind kind, const std::string& message, std::exception_ptr cause) {
  return std::make_exception_ptr(Error(kind, message, std::move(cause)));
}

std::exception_ptr MakeCancellation() {
  return MakeError(ErrorKind::Cancelled, "The operation was cancelled.");
}

ErrorKind KindOf(const std::exception_ptr& error) {
  const auto* ours = ErrorAs<Error>(error);
  return ours ? ours->Kind() : ErrorKind::General;
}

std::exception_ptr CauseOf(const std::exception_ptr& error) {
  const auto* ours = ErrorAs<Error>(error);
  return ours ? ours->Cause() : nullptr;
}

std::string MessageOf(const std::exception_ptr& error) {
  if (!error) return {};
  const auto* standard = ErrorAs<std::exception>(error);
  return standard ? standard->what() : "Unknown error";
}

std::string Describe(const std::exception_ptr& error) {
  const auto* standard = ErrorAs<std::exception>(error);
  return standard ? Describe(*standard) : MessageOf(error);
}

std::string Describe(const std::exception& error) {
  const auto* ours = dynamic_cast<const Error*>(&error);
  return ours ? ours->ToString() : error.what();
}

}  // namespace quillmoor
