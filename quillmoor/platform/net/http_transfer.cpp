#include "quillmoor/platform/net/http_transfer.h"

#include "quillmoor/platform/base/log.h"
#include "quillmoor/platform/base/text.h"
#include "quillmoor/platform/net/curl_request.h"
#include "quillmoor/platform/net/network_thread.h"

namespace quillmoor::net {
namespace {

// How far the network may run ahead of the reader of a streamed body, counting the buffer that the reader is busy with.
constexpr std::size_t kReadAhead = 256 * 1024;

// A body that is held still gives the rest of what libcurl has read from the socket. Past this, libcurl is to keep the
// bytes, which costs it a copy.
constexpr std::size_t kMostBuffered = 2 * kReadAhead;

template <class T>
Action Completion(CompletionSource<T> source, detail::Stored<T> value, std::exception_ptr failure) {
  return [source = std::move(source), value, failure = std::move(failure)] {
    failure ? source.SetError(failure) : source.SetValue(value);
  };
}

// libcurl decodes the body, so its coding and length no longer apply.
void UndoCoding(HttpResponseHead& head) {
  const auto coding = head.Headers.Get("Content-Encoding");
  if (IsAbsentOrEmpty(coding) || EqualsIgnoreCase(*coding, "identity")) return;
  head.Decoded = true;
  head.Headers.Remove("Content-Encoding");
  head.Headers.Remove("Content-Length");
}

}  // namespace

std::size_t HttpTransfer::Read::Take(std::string_view bytes) {
  const auto taken = Buffer ? bytes.copy(Buffer->data() + Filled, Buffer->size() - Filled) : 0;
  Filled += taken;
  return taken;
}

HttpTransfer::HttpTransfer(TransferPlan&& plan)
    : _plan(std::move(plan)),
      _headerLines(_plan.Request),
      _mailbox(MailboxOfNetworkThread()),
      _answered(_answer->GetTask()),
      _buffered(std::exchange(_plan.Request.BodyRoom, {})) {
  _buffered.clear();
}

void HttpTransfer::Start(std::optional<std::string> address) {
  _plan.Address = std::move(address);
  _mailbox->Post(TransferOrder::Start, shared_from_this());
}

void HttpTransfer::FailUnlessAnswered(std::exception_ptr error) {
  const Lock lock(_mutex);
  if (!_answer) return;
  EndWith(std::move(error));
  _mailbox->Post(TransferOrder::Drop, shared_from_this());
}

void HttpTransfer::Abort() {
  const Lock lock(_mutex);
  if (_ended) return;
  EndWith(MakeCancellation());
  _mailbox->Post(TransferOrder::Drop, shared_from_this());
}

void HttpTransfer::TimeOut(Duration timeout) {
  const Lock lock(_mutex);
  if (!_answer) return;
  if (_queued) {
    _timeOutOnceStarted = timeout;
    return;
  }
  EndWith(MakeError(ErrorKind::Cancelled, "The request was cancelled by the client's time-out"));
  _mailbox->Post(TransferOrder::Drop, shared_from_this());
}

void HttpTransfer::Queue() {
  const Lock lock(_mutex);
  _queued = true;
}

void HttpTransfer::Dequeue() {
  const Lock lock(_mutex);
  _queued = false;
  if (const auto timeout = std::exchange(_timeOutOnceStarted, std::nullopt)) {
    _lateDeadline = Timer(*timeout, [weak = weak_from_this(), timeout = *timeout] {
      if (const auto self = weak.lock()) self->TimeOut(timeout);
    });
  }
}

HttpResponseHead HttpTransfer::TakeHead() {
  const auto [status, lines] = [&] {
    const Lock lock(_mutex);
    return std::pair(_status, std::exchange(_headLines, {}));
  }();
  HttpResponseHead head{.Status = status, .Headers = HttpHeaders::FromLines(lines)};
  if (_plan.Options->Decompress) UndoCoding(head);
  return head;
}

Task<std::size_t> HttpTransfer::Fill(std::shared_ptr<std::string> buffer) {
  return Begin({.Buffer = std::move(buffer)});
}

Task<std::size_t> HttpTransfer::BufferToEnd() {
  return Begin({});
}

std::string HttpTransfer::TakeBuffered() {
  const Lock lock(_mutex);
  return std::exchange(_buffered, {});
}

Task<std::size_t> HttpTransfer::Begin(Read read) {
  const Lock lock(_mutex);
  _buffered.erase(0, read.Take(_buffered));
  if (read.IsFull() || (_ended && !_failure)) return CompletedTask(read.Filled);
  if (_ended) return FailedTask<std::size_t>(_failure);

  if (std::exchange(_paused, false)) _mailbox->Post(TransferOrder::Resume, shared_from_this());
  return _reads.emplace_back(std::move(read)).Done.emplace().GetTask();
}

bool HttpTransfer::HasEnded() const {
  const Lock lock(_mutex);
  return _ended;
}

void HttpTransfer::ReceiveHead(int status, std::string headLines, std::optional<std::uint64_t> bodyLength) {
  const Lock lock(_mutex);
  _status = status;
  _headLines = std::move(headLines);
  // A body that the buffer holds whole is copied into it once, not again each time the buffer grows.
  if (bodyLength && *bodyLength <= kMostBuffered && _plan.Request.Method != "HEAD") _buffered.reserve(*bodyLength);
  if (_plan.Streamed && _answer) Answer();
}

BodyIntake HttpTransfer::ReceiveBody(std::string_view bytes) {
  const Lock lock(_mutex);
  if (_ended) return BodyIntake::Taken;
  if (_plan.Streamed && _reads.empty() && _buffered.size() >= kMostBuffered) {
    _paused = true;
    return BodyIntake::Refused;
  }
  if (PassesLimit(bytes.size())) return BodyIntake::TooLong;
  while (!_reads.empty()) {
    bytes.remove_prefix(_reads.front().Take(bytes));
    if (!_reads.front().IsFull()) break;
    FinishRead();
  }
  _buffered += bytes;
  if (!_plan.Streamed || !_reads.empty() || _paused || _buffered.size() < ReadAheadRoom()) return BodyIntake::Taken;
  _paused = true;
  return BodyIntake::Hold;
}

bool HttpTransfer::PassesLimit(std::size_t more) {
  _bodyBytes += more;
  const auto limit = _plan.Request.MostBodyBytes;
  if (!limit || _bodyBytes <= *limit) return false;
  const auto message =
      fmt::format("The reply from {} is longer than its limit of {} bytes", _plan.Target.Host(), *limit);
  LogWarning(message);
  EndWith(MakeError(ErrorKind::InvalidData, message));
  return true;
}

std::size_t HttpTransfer::ReadAheadRoom() const {
  return kReadAhead - std::min(_lastFilledSize, kReadAhead);
}

void HttpTransfer::End(std::exception_ptr failure) {
  const Lock lock(_mutex);
  if (!_ended) EndWith(std::move(failure));
}

void HttpTransfer::EndWith(std::exception_ptr failure) {
  _ended = true;
  _failure = std::move(failure);
  if (_answer) Answer();
  while (!_reads.empty()) FinishRead();
}

void HttpTransfer::Answer() {
  _mailbox->Deliver(Completion(std::move(*_answer), {}, _failure));
  _answer.reset();
}

void HttpTransfer::FinishRead() {
  // Here and now, since the reader's next buffer is what keeps the body flowing. A reader still busy with the previous
  // bytes finds these done without any thread being woken; one that waits goes on on a worker.
  const auto& read = _reads.front();
  _lastFilledSize = read.Buffer ? read.Buffer->size() : 0;
  _failure ? read.Done->SetError(_failure, PostToWorker) : read.Done->SetValue(read.Filled, PostToWorker);
  _reads.pop_front();
}

}  // namespace quillmoor::net
