#include "quillmoor/services/api/reply_body.h"

namespace quillmoor::services {
namespace {

// The body is held until its reading ends, since dropping it ends the transfer.
Task<std::string> WaitUntil(Duration timeout, [[maybe_unused]] net::HttpBody body, Task<std::string> reading) {
  const CompletionSource<> ended;
  const Timer deadline(timeout, [ended] { ended.SetError(MakeError(ErrorKind::Io, "The reply's body stalled")); });
  reading.OnDone([ended](const auto&) { ended.SetValue(); });
  co_await ended.GetTask();
  co_return co_await std::move(reading);
}

}  // namespace

Task<std::string> ReadBody(net::HttpBody body, Duration timeout) {
  auto reading = body.ReadToEnd();
  // A short reply often came whole with its headers, and needs no deadline.
  if (reading.IsDone()) return reading;
  return WaitUntil(timeout, std::move(body), std::move(reading));
}

}  // namespace quillmoor::services
