#pragma once

#include <functional>
#include <type_traits>

#include "quillmoor/platform/async/stream.h"
#include "quillmoor/services/results/result.h"

namespace quillmoor::accounts {

template <class T, class E>
using ResultStream = Stream<services::Result<T, E>>;

// Chains streams of results the way results are chained. Any thread may call these, and they change no thread. They
// are operators, which start nothing of their own: a stream they return starts as its source does.
class ObservableResultExtension {
 public:
  // Goes on with the stream that `selector` gives for each value. Errors pass.
  template <class T, class E, class F>
  static auto AndThen(const ResultStream<T, E>& source, F selector) {
    using Next = std::invoke_result_t<const F&, const T&>;
    return source.FlatMap([selector = std::move(selector)](const services::Result<T, E>& result) {
      return result.IsOk() ? selector(result.Data) : Next::Just(Next::Value::Err(result.Error));
    });
  }

  // Goes on with the stream that `selector` gives for each error. Values pass.
  template <class T, class E, class F>
  static auto OrElse(const ResultStream<T, E>& source, F selector) {
    using Next = std::invoke_result_t<const F&, const E&>;
    return source.FlatMap([selector = std::move(selector)](const services::Result<T, E>& result) {
      return result.IsOk() ? Next::Just(Next::Value::Ok(result.Data)) : selector(result.Error);
    });
  }

  template <class T, class E, class F>
  static auto Map(const ResultStream<T, E>& source, F selector) {
    return source.Map(
        [selector = std::move(selector)](const services::Result<T, E>& result) { return result.Map(selector); });
  }

  template <class T, class E, class F>
  static auto MapErr(const ResultStream<T, E>& source, F selector) {
    using Mapped = services::Result<T, std::decay_t<std::invoke_result_t<const F&, const E&>>>;
    return source.Map([selector = std::move(selector)](const services::Result<T, E>& result) {
      auto mapped = result.IsOk() ? Mapped::Ok(result.Data) : Mapped::Err(selector(result.Error));
      LogMappedError();
      return mapped;
    });
  }

  // Where a retry waits.
  using Scheduler = std::function<Task<>(Duration, std::stop_token)>;

  // Subscribes at most `retryCount` times, waiting `initialDelay` after the first TException and twice as long after
  // each further one. `onError` sees every one of them, the last included; other errors pass at once.
  template <class TException = std::exception, class T>
  static Stream<T> OnErrorExponentialRetry(const Stream<T>& source,
                                           std::type_identity_t<std::function<void(const TException&)>> onError,
                                           int retryCount, Duration initialDelay, Scheduler delayScheduler = Delay) {
    return source.RetryWhen([=](std::exception_ptr error, int failures, std::stop_token stop) {
      const auto* caught = ErrorAs<TException>(error);
      if (caught && onError) onError(*caught);
      if (!caught || failures >= retryCount) return FailedTask(error);
      return delayScheduler(Backoff(initialDelay, failures), std::move(stop));
    });
  }

 private:
  static void LogMappedError();
  static Duration Backoff(Duration initialDelay, int failures);
};

}  // namespace quillmoor::accounts
