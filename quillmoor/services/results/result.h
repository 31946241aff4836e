#pragma once

#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

#include "quillmoor/platform/async/task.h"
#include "quillmoor/platform/base/error.h"
#include "quillmoor/services/results/failure.h"

namespace quillmoor::services {

// The outcome of a feature's operation: a value or an error, so that callers branch instead of catching. The side that
// is not in use holds its type's default. A plain value; a default one is a failure.
template <class T, class E>
class Result {
 public:
  using DataType = T;
  using ErrorType = E;

  // What `Unwrap` throws.
  class ResultException : public quillmoor::Error {
   public:
    explicit ResultException(E error)
        : quillmoor::Error(ErrorKind::General, detail::TextOfError(error)), Error(std::move(error)) {}

    E Error;
  };

  Result() = default;
  static Result Ok(T value) { return Result(true, {}, std::move(value)); }
  static Result Err(E error) { return Result(false, std::move(error), {}); }

  bool IsOk() const { return _ok; }
  T UnwrapOr(T fallback) const { return _ok ? Data : std::move(fallback); }

  T Unwrap() const {
    if (!_ok) throw ResultException(Error);
    return Data;
  }

  // A success with what `convert` makes of the value, or a failure with this error.
  template <class F>
  auto Map(F convert) const {
    using Mapped = Result<std::decay_t<std::invoke_result_t<F&, const T&>>, E>;
    return _ok ? Mapped::Ok(std::invoke(convert, Data)) : Mapped::Err(Error);
  }

  E Error{};
  T Data{};

 private:
  Result(bool ok, E error, T data) : Error(std::move(error)), Data(std::move(data)), _ok(ok) {}

  bool _ok = false;
};

// Turns an exception of type E, or of a type derived from it, into a failed result. Any other fails the task.
template <class E, class T>
Task<Result<T, std::shared_ptr<const E>>> FromHttpRequest(Task<T> request) {
  using Outcome = Result<T, std::shared_ptr<const E>>;
  co_await Settled(request);
  const auto failure = std::make_shared<std::exception_ptr>(request.Failure());
  if (const E* error = ErrorAs<E>(*failure)) co_return Outcome::Err({failure, error});
  co_return Outcome::Ok(request.Get());
}

}  // namespace quillmoor::services
