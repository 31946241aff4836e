#include "quillmoor/platform/net/http_transfer.h"

#include "quillmoor/platform/net/network_thread.h"

namespace quillmoor::net {
namespace {

// How far the network may run ahead of the reader of a streamed body.
constexpr std::size_t kReadAhead = 256 * 1024;

template <class T>
void CompleteOnWorker(CompletionSource<T> source, detail::Stored<T> value, std::exception_ptr failure) {
  PostToWorker([source = std::move(source), value, failure = std::move(failure)] {
    failure ? source.SetError(failure) : source.SetValue(value);
  });
}

}  // namespace

std::size_t HttpTransfer::Read::Take(std::string_view bytes) {
  const auto taken = Buffer ? bytes.copy(Buffer->data() + Filled, Buffer->size() - Filled) : 0;
  Filled += taken;
  return taken;
}

HttpTransfer::HttpTransfer(TransferPlan plan)
    : _plan(std::move(plan)), _mailbox(MailboxOfNetworkThread()), _answered(_answer->GetTask()) {}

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

HttpResponseHead HttpTransfer::TakeHead() {
  const Lock lock(_mutex);
  return std::move(_head);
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
  if (_read) return FailedTask<std::size_t>(MakeError(ErrorKind::InvalidOperation, "The body is already being read"));

  _buffered.erase(0, read.Take(_buffered));
  if (read.IsFull() || (_ended && !_failure)) return CompletedTask(read.Filled);
  if (_ended) return FailedTask<std::size_t>(_failure);

  _read = std::move(read);
  if (std::exchange(_paused, false)) _mailbox->Post(TransferOrder::Resume, shared_from_this());
  return _read->Done.GetTask();
}

bool HttpTransfer::HasEnded() const {
  const Lock lock(_mutex);
  return _ended;
}

void HttpTransfer::ReceiveHead(HttpResponseHead head) {
  const Lock lock(_mutex);
  _head = std::move(head);
  if (_plan.Streamed && _answer) Answer();
}

bool HttpTransfer::ReceiveBody(std::string_view bytes) {
  const Lock lock(_mutex);
  if (_ended) return true;
  if (_read) {
    bytes.remove_prefix(_read->Take(bytes));
    if (_read->IsFull()) FinishRead();
  } else if (_plan.Streamed && _buffered.size() >= kReadAhead) {
    _paused = true;
    return false;
  }
  _buffered += bytes;
  return true;
}

void HttpTransfer::End(std::exception_ptr failure) {
  const Lock lock(_mutex);
  if (!_ended) EndWith(std::move(failure));
}

void HttpTransfer::EndWith(std::exception_ptr failure) {
  _ended = true;
  _failure = std::move(failure);
  if (_answer) Answer();
  if (_read) FinishRead();
}

void HttpTransfer::Answer() {
  CompleteOnWorker(std::move(*_answer), {}, _failure);
  _answer.reset();
}

void HttpTransfer::FinishRead() {
  CompleteOnWorker(std::move(_read->Done), _read->Filled, _failure);
  _read.reset();
}

}  // namespace quillmoor::net
