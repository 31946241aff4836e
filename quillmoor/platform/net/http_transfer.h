#pragma once

#include <list>
#include <memory>
#include <optional>
#include <string>

#include "quillmoor/platform/async/timers.h"
#include "quillmoor/platform/net/http_client.h"
#include "quillmoor/platform/net/network_settings.h"

struct curl_slist;

namespace quillmoor::net {

class NetworkMailbox;

using CurlList = std::unique_ptr<curl_slist, void (*)(curl_slist*)>;

// The request's header lines as libcurl reads them, with those withheld that it would add by itself. They take two
// blocks, where a list that libcurl builds takes two a line.
class HeaderLines {
 public:
  explicit HeaderLines(const HttpRequest& request);
  HeaderLines(const HeaderLines&) = delete;
  HeaderLines& operator=(const HeaderLines&) = delete;
  ~HeaderLines();

  // Null when there are none.
  curl_slist* First() const { return _links.get(); }

 private:
  void Add(std::string_view name, std::string_view separator, std::string_view value = {});

  // The lines, each ended by a NUL.
  std::string _text;
  std::size_t _count = 0;
  std::unique_ptr<curl_slist[]> _links;
};

// Everything that the network thread needs to make one request.
struct TransferPlan {
  Url Target;

  // With the default headers merged in.
  HttpRequest Request;
  bool Streamed = false;
  std::shared_ptr<const HttpClientOptions> Options;
  // The options' check, or the one of web requests.
  CertificateCheck CheckCertificate = nullptr;
  std::shared_ptr<const NetworkSettings> Network;

  // What the address look-up gave.
  std::optional<std::string> Address;
};

enum class BodyIntake {
  Taken,
  // Taken, and the reader is behind: the body is to wait at the socket until the mailbox says so.
  Hold,
  // The reader is far behind: the bytes are to be offered again once the mailbox says so.
  Refused,
  // The body is longer than its limit, which has ended the transfer.
  TooLong,
};

// Where the sender of one request and the network thread meet. Any thread may call it. Whoever awaits its tasks goes on
// on a worker, so that no sender's code ever holds up the network thread.
class HttpTransfer : public std::enable_shared_from_this<HttpTransfer> {
 public:
  explicit HttpTransfer(TransferPlan&& plan);

  const TransferPlan& Plan() const { return _plan; }

  // Made by the sender.
  curl_slist* HeaderLines() const { return _headerLines.First(); }

  // For the sender.

  void Start(std::optional<std::string> address);

  // Completes at the headers of a streamed reply, and at the end of any other.
  Task<> Answered() const { return _answered; }
  void FailUnlessAnswered(std::exception_ptr error);
  void Abort();

  // Fails the request with a cancellation unless it has been answered. A file download that waits for a connection to
  // its host fails only once it has had `timeout` after it got one.
  void TimeOut(Duration timeout);

  HttpResponseHead TakeHead();
  Task<std::size_t> Fill(std::shared_ptr<std::string> buffer);

  // Lets the rest of the body pile up, and completes when it has.
  Task<std::size_t> BufferToEnd();
  std::string TakeBuffered();

  // For the network thread.

  bool HasEnded() const;

  // The file download waits for a connection to its host, or has one now.
  void Queue();
  void Dequeue();

  // The status and the header lines of the final reply, as they came, and the length of its body as they give it.
  void ReceiveHead(int status, std::string headLines, std::optional<std::uint64_t> bodyLength);

  BodyIntake ReceiveBody(std::string_view bytes);
  void End(std::exception_ptr failure);

 private:
  struct Read {
    // Null when the reader waits for the end.
    std::shared_ptr<std::string> Buffer;
    std::size_t Filled = 0;
    // Made only for a read that waits.
    std::optional<CompletionSource<std::size_t>> Done;

    // How many of the bytes it had room for.
    std::size_t Take(std::string_view bytes);
    bool IsFull() const { return Buffer && Filled == Buffer->size(); }
  };

  Task<std::size_t> Begin(Read read);
  std::size_t ReadAheadRoom() const QM_REQUIRES(_mutex);
  bool PassesLimit(std::size_t more) QM_REQUIRES(_mutex);
  void Answer() QM_REQUIRES(_mutex);
  void FinishRead() QM_REQUIRES(_mutex);
  void EndWith(std::exception_ptr failure) QM_REQUIRES(_mutex);

  TransferPlan _plan;
  const net::HeaderLines _headerLines;
  const std::shared_ptr<NetworkMailbox> _mailbox;

  mutable Mutex _mutex;
  std::optional<CompletionSource<>> _answer QM_GUARDED_BY(_mutex){std::in_place};
  const Task<> _answered;
  int _status QM_GUARDED_BY(_mutex) = 0;
  std::string _headLines QM_GUARDED_BY(_mutex);
  std::string _buffered QM_GUARDED_BY(_mutex);
  std::list<Read> _reads QM_GUARDED_BY(_mutex);
  std::size_t _bodyBytes QM_GUARDED_BY(_mutex) = 0;

  // The size of the last buffer filled, which the reader is busy with.
  std::size_t _lastFilledSize QM_GUARDED_BY(_mutex) = 0;
  bool _paused QM_GUARDED_BY(_mutex) = false;
  bool _queued QM_GUARDED_BY(_mutex) = false;
  std::optional<Duration> _timeOutOnceStarted QM_GUARDED_BY(_mutex);
  Timer _lateDeadline QM_GUARDED_BY(_mutex);
  bool _ended QM_GUARDED_BY(_mutex) = false;
  std::exception_ptr _failure QM_GUARDED_BY(_mutex);
};

}  // namespace quillmoor::net
