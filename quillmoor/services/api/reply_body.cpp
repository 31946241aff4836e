#include "quillmoor/services/api/reply_body.h"

namespace quillmoor::services {

Task<std::string> ReadBody(net::HttpBody body, Duration timeout) {
  auto reading = body.ReadToEnd();
  if (!reading.IsDone()) {
    const CompletionSource<> ended;
    const Timer deadline(timeout, [ended] { ended.SetError(MakeError(ErrorKind::Io, "The reply's body stalled")); });
    reading.OnDone([ended](const auto&) { ended.SetValue(); });
    co_await ended.GetTask();
  }
  co_return co_await std::move(reading);
}

}  // namespace quillmoor::services
