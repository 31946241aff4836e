#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>

#include "quillmoor/platform/async/task.h"
#include "quillmoor/platform/base/mutex.h"
#include "quillmoor/platform/net/certificates.h"
#include "quillmoor/platform/net/http_message.h"
#include "quillmoor/platform/net/url.h"

namespace quillmoor::net {

class HttpTransfer;

// The body of a reply that is still arriving. The network waits while nobody reads, and destroying the body ends the
// transfer. A read fails with an error of kind Io when the body breaks off, of kind Timeout when it stalls past the
// request's `LongestStall`, and of kind InvalidData when it cannot be decoded or grows past the request's
// `MostBodyBytes`.
class HttpBody {
 public:
  explicit HttpBody(std::shared_ptr<HttpTransfer> transfer) : _transfer(std::move(transfer)) {}
  HttpBody(HttpBody&&) = default;
  ~HttpBody();

  // Overwrites the whole buffer with the next bytes and gives their number, which is less only at the body's end.
  // Buffers that are handed in together are filled in that order.
  Task<std::size_t> Fill(std::shared_ptr<std::string> buffer);

  // A stop ends the transfer, and the read fails with a cancellation.
  Task<std::string> ReadToEnd(std::stop_token stop = {});

 private:
  std::shared_ptr<HttpTransfer> _transfer;
};

struct StreamedResponse : HttpResponseHead {
  HttpBody Body;
};

// How far a redirect may lead a request. libcurl sends a redirected request on with every header but "Authorization",
// and on 307 and 308 with its body.
enum class RedirectRule {
  // Only to the request's own host and the client's service hosts; a redirect elsewhere fails the request. For clients
  // that carry a player's data.
  StayOnHost,
  // Anywhere, for fetching what anybody may read, which its server may hand on to another host.
  AnyHost,
};

struct HttpClientOptions {
  // Absolute; empty for none.
  std::string BaseAddress;

  // Offers gzip and deflate, unless the request has an "Accept-Encoding" of its own, and decodes the replies.
  bool Decompress = false;

  // The URL of an HTTP proxy; empty for none.
  std::string Proxy;

  // Null for the standard validation.
  CertificateCheck CheckCertificate = nullptr;

  // Gives the address to connect to for a host name, or nothing to leave the name to the system's resolver.
  std::function<Task<std::optional<std::string>>(std::string host)> LookUpAddress;

  // Called on the network thread with each new socket.
  std::function<void(int socket)> PrepareSocket;

  RedirectRule Redirects = RedirectRule::StayOnHost;

  // Whether a host besides the base address's is one of the service's, given the host in normal form. Only the
  // service's hosts get the default "Authorization", and a redirect may lead to them. Null for none.
  std::function<bool(std::string_view host)> IsServiceHost;
};

// Sends HTTP and HTTPS requests, follows redirects as its options allow, and adds no header that was not asked for: the
// default "Authorization" goes only to the service's hosts. Any thread may use it, and a request in flight does not
// need the client to stay alive. Past 16 connections to one host, requests wait for one to be free, and a time-out
// counts that wait. File downloads take at most 12 of a host's connections, and wait behind every other request; the
// time-out of one counts from when it has a connection.
//
// Tasks complete on a worker, and any status is a reply. They fail with a cancellation when a stop is requested or the
// time-out passes, with an HttpError when there is no reply, and with an error of kind Format, InvalidOperation or
// NotSupported for a URL that is malformed, relative without a base address, or of another scheme.
class HttpClient {
 public:
  static constexpr Duration kDefaultTimeout = std::chrono::seconds(100);

  // Throws an error of kind Format for a malformed base address.
  explicit HttpClient(HttpClientOptions options = {});

  const std::optional<Url>& BaseAddress() const { return _baseAddress; }

  Duration Timeout() const { return _timeout; }
  void SetTimeout(Duration timeout) { _timeout = timeout; }

  // Each request takes a copy when it is sent, without "Authorization" unless the request is for one of the service's
  // hosts. Change them with `DefaultHeaders().With(...)`.
  Guarded<HttpHeaders>& DefaultHeaders() { return _defaultHeaders; }

  // Completes with the whole reply; the time-out and the stop cover all of it.
  Task<HttpResponse> Send(HttpRequest request, std::stop_token stop = {}) const;

  // Completes when the headers have arrived; the time-out and the stop do not reach the body.
  Task<StreamedResponse> Open(HttpRequest request, std::stop_token stop = {}) const;

 private:
  friend std::shared_ptr<HttpClient> MakeWebClient(bool decompress, RedirectRule redirects);

  std::shared_ptr<HttpTransfer> Prepare(HttpRequest request, bool streamed) const;
  bool IsServiceHost(std::string_view host) const;

  // Shared with the requests in flight.
  const std::shared_ptr<const HttpClientOptions> _options;
  const std::optional<Url> _baseAddress;
  bool _forWebRequests = false;
  std::atomic<Duration> _timeout = kDefaultTimeout;
  Guarded<HttpHeaders> _defaultHeaders;
};

// A client for plain web requests, which are checked by whatever `SetWebCertificateCheck` last installed. Clients are
// cheap: connections are kept for the process, not for one of them.
std::shared_ptr<HttpClient> MakeWebClient(bool decompress = false, RedirectRule redirects = RedirectRule::StayOnHost);

// Whether a client with these options counts the host, in normal form, among the service's: the base address's host,
// and those that `IsServiceHost` accepts.
bool IsServiceHostOf(const HttpClientOptions& options, std::string_view host);

}  // namespace quillmoor::net
