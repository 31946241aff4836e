#include "host/studio/http_connection.h"

#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/string_body.hpp>
#include <fmt/core.h>
#include <openssl/ssl.h>
#include <sys/socket.h>

#include "quillmoor/platform/base/log.h"
#include "quillmoor/platform/net/url.h"

namespace quillmoor::host {
namespace {

namespace http = boost::beast::http;

constexpr char kTlsHandshakeRecord = 0x16;
constexpr std::uint32_t kLargestHead = 64 * 1024;
constexpr std::uint64_t kLargestBody = 256 * 1024 * 1024;

int ChooseCertificate(SSL* tls, void* chainFor) {
  // Clients name no host when they connect to an address.
  const char* const host = SSL_get_servername(tls, TLSEXT_NAMETYPE_host_name);
  CertificateChain chain;
  LogFailureOf([&] { chain = (*static_cast<const TlsAcceptor::ChainSource*>(chainFor))(host ? host : "127.0.0.1"); });
  if (chain.empty() || !SSL_use_certificate(tls, chain[0].Handle()) || !SSL_use_PrivateKey(tls, chain[0].Key()))
    return 0;
  for (std::size_t i = 1; i < chain.size(); ++i) SSL_add1_chain_cert(tls, chain[i].Handle());
  return 1;
}

StudioRequest ToRequest(http::request<http::string_body> message) {
  const std::string_view target = message.target();
  const auto mark = target.find('?');
  StudioRequest request{.Method = message.method_string(),
                        .Path = net::UnescapeUrlData(target.substr(0, mark)),
                        .Query = std::string(mark == std::string_view::npos ? "" : target.substr(mark + 1)),
                        .Body = std::move(message.body())};
  for (const auto& field : message) request.Headers.Add(field.name_string(), field.value());
  return request;
}

std::string HeadOf(const StudioReply& reply) {
  auto head = fmt::format("HTTP/1.1 {} {}\r\n", reply.Status, net::ReasonPhraseOf(reply.Status));
  for (const auto& [name, value] : reply.Headers) head += fmt::format("{}: {}\r\n", name, value);
  if (reply.Chunked) return head + "Transfer-Encoding: chunked\r\n\r\n";
  return head + fmt::format("Content-Length: {}\r\n\r\n", reply.Length());
}

}  // namespace

std::shared_ptr<SSL> TlsAcceptor::Accept(int socket) {
  std::call_once(_setUp, [this] {
    _context.reset(SSL_CTX_new(TLS_server_method()), SSL_CTX_free);
    SSL_CTX_set_cert_cb(_context.get(), ChooseCertificate, const_cast<ChainSource*>(&_chainFor));
  });
  const std::shared_ptr<SSL> tls(SSL_new(_context.get()), SSL_free);
  return tls && SSL_set_fd(tls.get(), socket) && SSL_accept(tls.get()) == 1 ? tls : nullptr;
}

HttpConnection::HttpConnection(int socket, TlsAcceptor& tls) : _socket(socket) {
  char first = 0;
  if (recv(socket, &first, 1, MSG_PEEK) != 1 || first != kTlsHandshakeRecord) return;
  _tls = tls.Accept(socket);
  _handshakeFailed = !_tls;
}

std::optional<StudioRequest> HttpConnection::ReadRequest() {
  if (_handshakeFailed) return std::nullopt;
  http::request_parser<http::string_body> parser;
  parser.eager(true);
  parser.header_limit(kLargestHead);
  parser.body_limit(kLargestBody);
  for (bool starved = _unparsed.empty(); !parser.is_done();) {
    if (starved && !ReadMore()) return std::nullopt;
    boost::beast::error_code error;
    _unparsed.erase(0, parser.put(boost::asio::buffer(_unparsed), error));
    if (error && error != http::error::need_more) return std::nullopt;
    starved = error || _unparsed.empty();
  }
  auto request = ToRequest(parser.release());
  request.OverTls = _tls != nullptr;
  return request;
}

bool HttpConnection::BeginReply(const StudioReply& reply, std::size_t bodyBytes) {
  return Write(HeadOf(reply)) && WriteBody(reply, 0, bodyBytes);
}

bool HttpConnection::FinishReply(const StudioReply& reply, std::size_t bodyBytesSent) {
  return WriteBody(reply, bodyBytesSent, reply.Length()) && (!reply.Chunked || Write("0\r\n\r\n"));
}

void HttpConnection::AcknowledgeRequest() {
  Write("HTTP/1.1 100 Continue\r\n\r\n");
}

void HttpConnection::Reset() {
  // Dissolving the association sends the reset now; closing would wait for the listener, which owns the socket.
  sockaddr unspecified{.sa_family = AF_UNSPEC};
  connect(_socket, &unspecified, sizeof unspecified);
}

bool HttpConnection::ReadMore() {
  char bytes[16 * 1024];
  const auto count = _tls ? SSL_read(_tls.get(), bytes, sizeof bytes) : recv(_socket, bytes, sizeof bytes, 0);
  if (count > 0) _unparsed.append(bytes, count);
  return count > 0;
}

bool HttpConnection::WriteBody(const StudioReply& reply, std::size_t from, std::size_t to) {
  while (from < to) {
    const auto piece = std::string_view(reply.Body).substr(from % reply.Body.size(), to - from);
    if (!(reply.Chunked ? Write(fmt::format("{:x}\r\n{}\r\n", piece.size(), piece)) : Write(piece))) return false;
    from += piece.size();
  }
  return true;
}

bool HttpConnection::Write(std::string_view bytes) {
  while (!bytes.empty()) {
    const auto count = _tls ? SSL_write(_tls.get(), bytes.data(), static_cast<int>(bytes.size()))
                            : send(_socket, bytes.data(), bytes.size(), 0);
    if (count <= 0) return false;
    bytes.remove_prefix(count);
  }
  return true;
}

}  // namespace quillmoor::host
