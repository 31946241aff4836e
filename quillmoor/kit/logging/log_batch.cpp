/*
 * Turns a batch of log lines into one HTTP POST and repeats it until the server answers, an error
 * rules out a retry or four attempts are spent. PostLogBatch builds the request once and gives a
 * copy to each Attempt. That turns replies and exceptions alike into a NextStep, which tells the
 * loop to end, go on at once or wait first.
 */
#include "quillmoor/kit/logging/log_batch.h"

#include <algorithm>

#include "quillmoor/kit/settings.h"
#include "quillmoor/platform/base/gzip.h"
#include "quillmoor/platform/base/log.h"
#include "quillmoor/platform/base/text.h"
#include "quillmoor/platform/json/json.h"
#include "quillmoor/platform/net/http_client.h"

namespace quillmoor::kit {
namespace {

using namespace std::chrono_literals;
using net::HttpFailure;

constexpr std::size_t kSmallestCompressedBody = 500;

// The wait after each attempt that failed in a way that may pass.
constexpr Duration kWaits[] = {226ms, 339ms, 452ms, 565ms};
constexpr HttpFailure kPassingFailures[] = {HttpFailure::NameResolution, HttpFailure::Connect, HttpFailure::Send,
                                            HttpFailure::Receive, HttpFailure::ConnectionClosed};

enum class NextStep { Done, RetryNow, RetryLater };

struct LogPostResult {
  int Err = 0;
  std::string Msg;
};
constexpr auto JsonFields(Tag<LogPostResult>) {
  return Fields(Field("err", &LogPostResult::Err), Field("msg", &LogPostResult::Msg));
}

struct Body {
  std::string_view Encoding;
  std::string Bytes;
};

// The limit applies to the joined lines, newlines included: 499 bytes go out as they are, 500 are
// gzipped.
Body Compress(std::string bytes) {
  if (bytes.size() < kSmallestCompressedBody) return {"", std::move(bytes)};
  return {"gzip", Gzip(bytes, GzipLevel::Fastest)};
}

net::HttpRequest RequestFor(const LogBatch& batch) {
  auto body = Compress(Join(batch.Lines, "\n"));
  return {.Method = "POST",
          .Url = batch.ServerUrl,
          .Headers = {{"Content-Type", "text/plain"},
                      {"LOG-ID", std::to_string(batch.LogId)},
                      {"SESSION-ID", batch.SessionId},
                      {"Content-Encoding", std::string(body.Encoding)}},
          .Body = std::move(body.Bytes)};
}

// An HttpError outside kPassingFailures ends the batch without a log line, and so does a
// cancellation, which counts as a timeout. Other exceptions are logged and retried after a wait.
NextStep AfterFailure(const std::exception_ptr& error) {
  if (const auto* network = ErrorAs<net::HttpError>(error)) {
    return std::ranges::count(kPassingFailures, network->Failure()) > 0 ? NextStep::RetryLater : NextStep::Done;
  }
  const bool timedOut = KindOf(error) == ErrorKind::Cancelled;
  if (timedOut) return NextStep::Done;
  LogException(error);
  return NextStep::RetryLater;
}

Task<NextStep> Attempt(net::HttpRequest request) {
  request.MostBodyBytes = Settings::Current()->MostReplyBytes;
  try {
    const auto response = co_await net::MakeWebClient()->Send(std::move(request));
    response.EnsureSuccess();
    const auto result = json::Read<std::optional<LogPostResult>>(response.Body);
    // An empty reply is no answer, so the batch goes out again without a wait, which still uses up
    // one attempt.
    if (!result) co_return NextStep::RetryNow;
    if (result->Err != 0) LogInfo("failed post to log server, err {}: {}", result->Err, result->Msg);
    co_return NextStep::Done;
  } catch (...) {
    co_return AfterFailure(std::current_exception());
  }
}

}  // namespace

Task<> PostLogBatch(LogBatch batch) {
  co_await WorkerThread();
  const auto request = RequestFor(batch);
  for (const auto wait : kWaits) {
    const auto next = co_await Attempt(request);
    if (next == NextStep::Done) co_return;
    // The fourth wait runs too: with no connection, the loss is logged after 226 + 339 + 452 + 565
    // = 1582 ms of waiting.
    if (next == NextStep::RetryLater) co_await Delay(wait);
  }
  LogInfo("Failed to upload log {} to {}/{}, log Lost", batch.LogId, batch.ServerUrl, batch.SessionId);
}

}  // namespace quillmoor::kit
