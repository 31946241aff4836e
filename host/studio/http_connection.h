#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "host/studio/certificate_authority.h"
#include "host/studio/studio_message.h"

struct ssl_ctx_st;
struct ssl_st;

namespace quillmoor::host {

// The server's side of TLS, set up by the first handshake. Any thread may use it.
class TlsAcceptor {
 public:
  // Gives the chain to present to a client that asks for `host`.
  using ChainSource = std::function<CertificateChain(const std::string& host)>;

  explicit TlsAcceptor(ChainSource chainFor) : _chainFor(std::move(chainFor)) {}

  // Null when the handshake fails.
  std::shared_ptr<ssl_st> Accept(int socket);

 private:
  const ChainSource _chainFor;
  std::once_flag _setUp;
  std::shared_ptr<ssl_ctx_st> _context;
};

// The server's end of one HTTP/1.1 connection, which passes bytes on exactly as they are: it never compresses, decodes
// or cuts ranges by itself. Its calls block; one thread may use it, and the socket stays the caller's.
class HttpConnection {
 public:
  // Shakes hands if the client begins with TLS.
  HttpConnection(int socket, TlsAcceptor& tls);

  // Absent when the connection has ended or the client does not speak HTTP.
  std::optional<StudioRequest> ReadRequest();

  // Writes the head and the first `bodyBytes` of the body. False when the client is gone.
  bool BeginReply(const StudioReply& reply, std::size_t bodyBytes);
  bool FinishReply(const StudioReply& reply, std::size_t bodyBytesSent);

  // Writes the bytes of the body from `from` to `to`, between the two above.
  bool WriteBody(const StudioReply& reply, std::size_t from, std::size_t to);

  // Comes before closing without a reply. A client takes a kept connection that closes in silence for a stale one, and
  // sends its request again; an interim status tells it that the request did arrive.
  void AcknowledgeRequest();

  // Ends the connection at once with a reset, as a server that crashed or a middlebox that gave up would. Nothing can
  // be written after it.
  void Reset();

 private:
  bool ReadMore();
  bool Write(std::string_view bytes);

  const int _socket;
  std::shared_ptr<ssl_st> _tls;
  bool _handshakeFailed = false;
  std::string _unparsed;
};

}  // namespace quillmoor::host
