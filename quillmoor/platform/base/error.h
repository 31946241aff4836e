#pragma once

#include <exception>
#include <stdexcept>
#include <string>
#include <string_view>

namespace quillmoor {

// What went wrong, for callers that treat failures differently.
enum class ErrorKind {
  General,
  InvalidArgument,
  MissingArgument,
  OutOfRange,
  InvalidOperation,
  NotFound,
  NotSupported,
  NotImplemented,
  Disposed,
  Format,
  Overflow,
  Io,
  InvalidData,
  Crypto,
  JsonSyntax,      // the text is not JSON
  JsonMisfit,      // the JSON does not fit the record
  HttpRequest,     // no reply was received; the cause may say why
  Authentication,  // TLS refused the peer
  Cancelled,
  Timeout,
};

// The base of everything the library throws: a kind, a message and the failure that led to it. Immutable, so any
// thread may read it.
class Error : public std::runtime_error {
 public:
  Error(ErrorKind kind, const std::string& message, std::exception_ptr cause = nullptr)
      : std::runtime_error(message), _kind(kind), _cause(std::move(cause)) {}

  ErrorKind Kind() const { return _kind; }
  const std::exception_ptr& Cause() const { return _cause; }

  // The kind and the message, followed by those of every cause.
  virtual std::string ToString() const;

 private:
  ErrorKind _kind;
  std::exception_ptr _cause;
};

std::string_view NameOf(ErrorKind kind);

std::exception_ptr MakeError(ErrorKind kind, const std::string& message, std::exception_ptr cause = nullptr);
std::exception_ptr MakeCancellation();

// The error as an E, or null when it is absent or of another type. The pointer is valid as long as `error` is.
template <class E>
const E* ErrorAs(const std::exception_ptr& error) {
  if (!error) return nullptr;
  try {
    std::rethrow_exception(error);
  } catch (const E& matching) {
    return &matching;
  } catch (...) {
    return nullptr;
  }
}

// General for anything that is not an Error.
ErrorKind KindOf(const std::exception_ptr& error);
std::exception_ptr CauseOf(const std::exception_ptr& error);
std::string MessageOf(const std::exception_ptr& error);

// The whole cause chain, for logs.
std::string Describe(const std::exception_ptr& error);
std::string Describe(const std::exception& error);

}  // namespace quillmoor
