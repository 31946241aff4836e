#include "quillmoor/platform/net/curl_request.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include <curl/curl.h>
#include <openssl/ssl.h>

#include "quillmoor/platform/base/log.h"
#include "quillmoor/platform/base/text.h"

namespace quillmoor::net {
namespace {

constexpr long kMostRedirects = 50;
constexpr long kStreamBufferBytes = 256 * 1024;
constexpr long kKeepAliveIdleSeconds = 30;
constexpr long kKeepAliveIntervalSeconds = 10;
constexpr std::size_t kSmallestConfirmedBody = 1024;
constexpr std::size_t kUsualHeadBytes = 512;
constexpr std::size_t kUsualRequestHeadBytes = 128;

// Not an option of libcurl's: the method of the last request, and whether it had a body.
constexpr int kMethodAndBody = -1;

constexpr std::pair<CURLcode, HttpFailure> kFailures[] = {
    {CURLE_COULDNT_RESOLVE_HOST, HttpFailure::NameResolution},
    {CURLE_COULDNT_RESOLVE_PROXY, HttpFailure::NameResolution},
    {CURLE_COULDNT_CONNECT, HttpFailure::Connect},
    {CURLE_OPERATION_TIMEDOUT, HttpFailure::Connect},
    {CURLE_SEND_ERROR, HttpFailure::Send},
    {CURLE_RECV_ERROR, HttpFailure::Receive},
    {CURLE_GOT_NOTHING, HttpFailure::ConnectionClosed},
    {CURLE_PARTIAL_FILE, HttpFailure::ConnectionClosed},
    {CURLE_PEER_FAILED_VERIFICATION, HttpFailure::Tls},
    {CURLE_SSL_CONNECT_ERROR, HttpFailure::Tls},
};

HttpFailure Classify(CURLcode result) {
  const auto known = std::ranges::find(kFailures, result, &std::pair<CURLcode, HttpFailure>::first);
  return known == std::end(kFailures) ? HttpFailure::Other : known->second;
}

template <class T>
void Set(CURL* easy, CURLoption option, T value) {
  if (const CURLcode result = curl_easy_setopt(easy, option, value)) {
    throw HttpError(ErrorKind::HttpRequest, HttpFailure::Other, curl_easy_strerror(result));
  }
}

template <class List>
void Append(List& list, const std::string& line) {
  curl_slist* const longer = curl_slist_append(list.get(), line.c_str());
  if (!longer) throw std::bad_alloc();
  if (!list) list.reset(longer);
}

std::string ConnectRule(const Endpoint& from, const Endpoint& to) {
  return fmt::format("{}:{}:{}:{}", from.Host, from.Port == 0 ? "" : std::to_string(from.Port), to.Host, to.Port);
}

Endpoint DestinationOf(const TransferPlan& plan) {
  const Endpoint named{plan.Target.Host(), plan.Target.Port()};
  const Endpoint found{plan.Address.value_or(named.Host), named.Port};
  if (const auto redirected = plan.Network->RedirectionOf(named)) return *redirected;
  return plan.Network->RedirectionOf(found).value_or(found);
}

// A download gains from a large buffer; for the short reply to a post, allocating one is much of the work. libcurl
// allocates the buffer for each transfer, whatever the handle kept.
bool HasLargeBuffer(const TransferPlan& plan) {
  return plan.Streamed && !plan.Request.Body;
}

bool HasBody(const HttpRequest& request) {
  return request.Body || request.Method == "POST" || request.Method == "PUT";
}

// The handshake names the URL's host and checks the certificate against it, so a "Host" header moves into the URL.
// Nothing when the target stands as it is.
std::optional<Url> RewrittenUrl(const TransferPlan& plan) {
  if (plan.Target.Scheme() != "https") return std::nullopt;
  const auto host = plan.Request.Headers.Get("Host");
  if (!host) return std::nullopt;
  return plan.Target.WithHost(Url::Parse("https://" + *host).Host());
}

bool IsFollowed(long status, std::string_view headLines) {
  return status >= 300 && status <= 399 && !IsAbsentOrEmpty(HttpHeaders::FromLines(headLines).Get("Location"));
}

}  // namespace

// No exception may pass through libcurl or OpenSSL: each of these reports one as a failure.
struct CurlRequest::Callbacks {
  static std::size_t OnHeaderLine(char* bytes, std::size_t, std::size_t count, CurlRequest* request) try {
    request->ReceiveHeaderLine({bytes, count});
    return count;
  } catch (...) {
    return CURL_WRITEFUNC_ERROR;
  }

  static std::size_t OnBody(char* bytes, std::size_t, std::size_t count, CurlRequest* request) try {
    const auto intake = request->_transfer->ReceiveBody({bytes, count});
    if (intake == BodyIntake::Refused) return CURL_WRITEFUNC_PAUSE;
    if (intake == BodyIntake::TooLong) return CURL_WRITEFUNC_ERROR;
    // Unlike a refusal, this stops the next read from the socket, and leaves libcurl no bytes to keep aside.
    if (intake == BodyIntake::Hold) request->Pause();
    return count;
  } catch (...) {
    return CURL_WRITEFUNC_ERROR;
  }

  static int OnRequestReady(CurlRequest* request, char*, char*, int, int) {
    bool allowed = false;
    LogFailureOf([&] { allowed = request->MayGoWhereLed(); });
    return allowed ? CURL_PREREQFUNC_OK : CURL_PREREQFUNC_ABORT;
  }

  static int OnSocket(CurlRequest* request, curl_socket_t socket, curlsocktype) {
    LogFailureOf([&] { request->_plan.Options->PrepareSocket(socket); });
    return CURL_SOCKOPT_OK;
  }

  static CURLcode OnTlsContext(CURL*, SSL_CTX* context, CurlRequest* request) {
    // The connection outlives this request, so the first handshake must be its only one.
    SSL_CTX_set_options(context, SSL_OP_NO_RENEGOTIATION);
    SSL_CTX_set_cert_verify_callback(context, OnCertificate, request);
    return CURLE_OK;
  }

  static int OnCertificate(X509_STORE_CTX* handshake, void* request) {
    bool accepted = false;
    LogFailureOf([&] { accepted = static_cast<CurlRequest*>(request)->AcceptsCertificate(handshake); });
    X509_STORE_CTX_set_error(handshake, accepted ? X509_V_OK : X509_V_ERR_CERT_REJECTED);
    return accepted;
  }
};

HeaderLines::HeaderLines(const HttpRequest& request) {
  _text.reserve(kUsualRequestHeadBytes);
  // To libcurl "Name;" is a header with an empty value, and "Name:" forbids it to add that header by itself.
  for (const auto& [name, value] : request.Headers) IsBlank(value) ? Add(name, ";") : Add(name, ": ", value);
  // libcurl adds these unless told not to: "Accept" always, "Content-Type" to a body, and "Expect" to a large body
  // (from 1 KiB in some versions, from 1 MiB in others). Each line that it need not be told of is one less for it to
  // scan for every header it considers.
  const auto withhold = [&](std::string_view name) {
    if (!request.Headers.Has(name)) Add(name, ":");
  };
  withhold("Accept");
  if (HasBody(request)) withhold("Content-Type");
  if (request.Body && request.Body->size() >= kSmallestConfirmedBody) withhold("Expect");

  // The text no longer changes, so the links may point into it.
  if (_count == 0) return;
  _links = std::make_unique<curl_slist[]>(_count);
  char* line = _text.data();
  for (std::size_t at = 0; at < _count; ++at) {
    _links[at] = {line, at + 1 < _count ? &_links[at + 1] : nullptr};
    line += std::strlen(line) + 1;
  }
}

HeaderLines::~HeaderLines() = default;

void HeaderLines::Add(std::string_view name, std::string_view separator, std::string_view value) {
  _text.append(name).append(separator).append(value).push_back('\0');
  ++_count;
}

CurlRequest::CurlRequest(std::shared_ptr<HttpTransfer> transfer, void* multi, ConnectionPool& pool,
                         const CertificateVerifier& verifier)
    : _transfer(std::move(transfer)),
      _plan(_transfer->Plan()),
      _verifier(verifier),
      _multi(multi),
      _connectTo(nullptr, curl_slist_free_all),
      _easy(pool, HasLargeBuffer(_plan)) {
  static_assert(sizeof _errorText >= CURL_ERROR_SIZE);
  if (!_easy.IsSetUp()) SetCommonOptions();
  Set(_easy.get(), CURLOPT_ERRORBUFFER, _errorText.data());
  Set(_easy.get(), CURLOPT_PRIVATE, _transfer.get());
  SetDestination();
  SetMethodAndBody();
  SetHeaders();
  SetCallbacks();
  SetLiveness();
  if (const CURLMcode result = curl_multi_add_handle(_multi, _easy.get())) {
    throw HttpError(ErrorKind::HttpRequest, HttpFailure::Other, curl_multi_strerror(result));
  }
}

CurlRequest::~CurlRequest() {
  curl_multi_remove_handle(_multi, _easy.get());
}

// What every request sets alike, which a handle keeps from one request to the next. Each request sets every other
// option that it may differ in, to its default if need be.
void CurlRequest::SetCommonOptions() {
  CURL* const easy = _easy.get();
  Set(easy, CURLOPT_NOSIGNAL, 1L);
  Set(easy, CURLOPT_FOLLOWLOCATION, 1L);
  Set(easy, CURLOPT_MAXREDIRS, kMostRedirects);
  // Only here does pausing one body stop the bytes at the socket.
  Set(easy, CURLOPT_HTTP_VERSION, long{CURL_HTTP_VERSION_1_1});
  // Dropping a request must not wait for the system's resolver.
  Set(easy, CURLOPT_QUICK_EXIT, 1L);
  // Even when empty, this and the proxy keep the environment's proxy settings out.
  Set(easy, CURLOPT_NOPROXY, "");
  Set(easy, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
  // The verifier holds the roots; libcurl would load its own for each connection.
  Set(easy, CURLOPT_CAINFO, static_cast<const char*>(nullptr));
  Set(easy, CURLOPT_CAPATH, static_cast<const char*>(nullptr));
  Set(easy, CURLOPT_SSL_CTX_FUNCTION, Callbacks::OnTlsContext);
  Set(easy, CURLOPT_HEADERFUNCTION, Callbacks::OnHeaderLine);
  Set(easy, CURLOPT_WRITEFUNCTION, Callbacks::OnBody);
  // Asked before each request that libcurl sends, those that a redirect leads to included.
  Set(easy, CURLOPT_PREREQFUNCTION, Callbacks::OnRequestReady);
  // A phone that changes networks keeps its dead connections open, and only a probe finds them out.
  Set(easy, CURLOPT_TCP_KEEPALIVE, 1L);
  Set(easy, CURLOPT_TCP_KEEPIDLE, kKeepAliveIdleSeconds);
  Set(easy, CURLOPT_TCP_KEEPINTVL, kKeepAliveIntervalSeconds);
}

void CurlRequest::SetDestination() {
  const auto rewritten = RewrittenUrl(_plan);
  const Url& url = rewritten ? *rewritten : _plan.Target;
  // Else the connection goes where the URL says.
  if (rewritten || _plan.Address || !_plan.Network->Redirections.empty()) {
    const auto destination = DestinationOf(_plan);
    if (destination.Host != url.Host() || destination.Port != url.Port()) {
      Append(_connectTo, ConnectRule({url.Host(), url.Port()}, destination));
    }
  }
  // For the hosts that a "Location" may lead to.
  for (const auto& [from, to] : _plan.Network->Redirections) Append(_connectTo, ConnectRule(from, to));

  _host = url.Host();
  SetKept(CURLOPT_URL, url.ToString().c_str());
  // Each request has a list of its own.
  if (_easy.Kept().Change(CURLOPT_CONNECT_TO, !_connectTo, {}) || _connectTo) {
    Set(_easy.get(), CURLOPT_CONNECT_TO, _connectTo.get());
  }
  SetKept(CURLOPT_REDIR_PROTOCOLS_STR, url.Scheme() == "https" ? "https" : "http,https");
  SetKept(CURLOPT_PROXY, _plan.Options->Proxy.c_str());
}

template <class T>
void CurlRequest::SetKept(int option, T value) {
  const bool changed = [&] {
    if constexpr (std::is_same_v<T, const char*>) return _easy.Kept().Change(option, !value, value ? value : "");
    return _easy.Kept().Change(option, false, {reinterpret_cast<const char*>(&value), sizeof value});
  }();
  if (changed) Set(_easy.get(), static_cast<CURLoption>(option), value);
}

void CurlRequest::SetMethodAndBody() {
  CURL* const easy = _easy.get();
  const auto& method = _plan.Request.Method;
  const auto& body = _plan.Request.Body;
  const bool hasBody = HasBody(_plan.Request);
  // A body overwrites the last request's of the same method.
  if (_easy.Kept().Change(kMethodAndBody, !hasBody, method) && _easy.IsSetUp()) {
    // The last request's method and body. Setting no body makes a post, which the plain get after it undoes.
    Set(easy, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t{-1});
    Set(easy, CURLOPT_POSTFIELDS, static_cast<const char*>(nullptr));
    Set(easy, CURLOPT_HTTPGET, 1L);
    Set(easy, CURLOPT_CUSTOMREQUEST, static_cast<const char*>(nullptr));
  }
  if (hasBody) {
    Set(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body ? body->size() : 0));
    Set(easy, CURLOPT_POSTFIELDS, body ? body->data() : "");
  }
  if (method == "HEAD") Set(easy, CURLOPT_NOBODY, 1L);
  if (method != (hasBody ? "POST" : "GET")) Set(easy, CURLOPT_CUSTOMREQUEST, method.c_str());
}

void CurlRequest::SetHeaders() {
  Set(_easy.get(), CURLOPT_HTTPHEADER, _transfer->HeaderLines());
  SetKept(CURLOPT_ACCEPT_ENCODING, _plan.Options->Decompress ? "gzip, deflate" : nullptr);
}

void CurlRequest::SetCallbacks() {
  CURL* const easy = _easy.get();
  Set(easy, CURLOPT_SSL_CTX_DATA, this);
  Set(easy, CURLOPT_HEADERDATA, this);
  Set(easy, CURLOPT_WRITEDATA, this);
  Set(easy, CURLOPT_PREREQDATA, this);
  if (HasLargeBuffer(_plan)) SetKept(CURLOPT_BUFFERSIZE, kStreamBufferBytes);
  SetKept(CURLOPT_SOCKOPTFUNCTION, _plan.Options->PrepareSocket ? Callbacks::OnSocket : nullptr);
  Set(easy, CURLOPT_SOCKOPTDATA, this);
}

void CurlRequest::SetLiveness() {
  // Slower than the least rate for that long. libcurl does not count the time that a body waits for its reader.
  const auto stall = _plan.Request.LongestStall;
  const auto rate = static_cast<long>(std::clamp<std::size_t>(_plan.Request.LeastBytesPerSecond, 1, LONG_MAX));
  SetKept(CURLOPT_LOW_SPEED_LIMIT, stall ? rate : 0L);
  SetKept(CURLOPT_LOW_SPEED_TIME, stall ? std::max(1L, static_cast<long>(stall->count())) : 0L);
}

void CurlRequest::ReceiveHeaderLine(std::string_view line) {
  if (_headReceived) return;  // a trailer
  if (line == "\r\n" || line == "\n") return EndHeaders();
  // The sender reads the lines, which leaves this thread only their copy.
  if (_headLines.empty()) _headLines.reserve(kUsualHeadBytes);
  _headLines.append(line);
}

void CurlRequest::EndHeaders() {
  auto lines = std::exchange(_headLines, {});
  long status = 0;
  curl_easy_getinfo(_easy.get(), CURLINFO_RESPONSE_CODE, &status);
  if (status < 200 || IsFollowed(status, lines)) return;
  _headReceived = true;
  curl_off_t length = -1;
  curl_easy_getinfo(_easy.get(), CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
  _transfer->ReceiveHead(static_cast<int>(status), std::move(lines),
                         length < 0 ? std::nullopt : std::optional(static_cast<std::uint64_t>(length)));
}

bool CurlRequest::AcceptsCertificate(X509_STORE_CTX* handshake) const {
  // After a redirect this is no longer the plan's target.
  const char* url = nullptr;
  curl_easy_getinfo(_easy.get(), CURLINFO_EFFECTIVE_URL, &url);
  const auto report = _verifier.Examine(handshake, Url::Parse(url).Host());
  const auto check = _plan.CheckCertificate;
  return (check ? check(report) : report.IsValid()) && !report.NameMismatch;
}

bool CurlRequest::MayGoWhereLed() {
  long redirects = 0;
  curl_easy_getinfo(_easy.get(), CURLINFO_REDIRECT_COUNT, &redirects);
  if (redirects == 0 || _plan.Options->Redirects == RedirectRule::AnyHost) return true;
  const char* url = nullptr;
  curl_easy_getinfo(_easy.get(), CURLINFO_EFFECTIVE_URL, &url);
  auto host = Url::Parse(url).Host();
  if (host == _host || IsServiceHostOf(*_plan.Options, host)) return true;
  _refusedHost = std::move(host);
  return false;
}

void CurlRequest::Pause() {
  if (const CURLcode result = curl_easy_pause(_easy.get(), CURLPAUSE_RECV)) {
    throw HttpError(ErrorKind::Io, HttpFailure::Other, curl_easy_strerror(result));
  }
}

bool CurlRequest::Resume() {
  const CURLcode result = curl_easy_pause(_easy.get(), CURLPAUSE_CONT);
  if (result != CURLE_OK) Finish(result);
  return result == CURLE_OK;
}

void CurlRequest::Finish(int curlResult) {
  // libcurl takes a connection that closes in the middle of the headers for a success.
  if (curlResult == CURLE_OK && !_headReceived) curlResult = CURLE_GOT_NOTHING;
  // Among what a clean slate clears is libcurl's count of kept connections that died under a request, past five of
  // which it fails the next: a request that had to connect may have met one.
  long connects = 0;
  curl_easy_getinfo(_easy.get(), CURLINFO_NUM_CONNECTS, &connects);
  if (curlResult == CURLE_OK && connects == 0) _easy.KeepOptions();
  _transfer->End(curlResult == CURLE_OK ? nullptr : FailureOf(curlResult));
}

std::exception_ptr CurlRequest::FailureOf(int curlResult) const {
  const auto result = static_cast<CURLcode>(curlResult);
  if (!_refusedHost.empty()) {
    return std::make_exception_ptr(
        HttpError(ErrorKind::HttpRequest, HttpFailure::Other,
                  fmt::format("The reply redirected the request from {} to another host, {}, which it may not go to",
                              _host, _refusedHost)));
  }
  const std::string message = _errorText[0] ? _errorText.data() : curl_easy_strerror(result);
  if (result == CURLE_BAD_CONTENT_ENCODING) return MakeError(ErrorKind::InvalidData, message);
  if (result == CURLE_OPERATION_TIMEDOUT && _plan.Request.LongestStall) {
    return std::make_exception_ptr(
        HttpError(ErrorKind::Timeout, HttpFailure::Receive,
                  fmt::format("The reply delivered less than {} bytes a second for {} s: {}",
                              _plan.Request.LeastBytesPerSecond, _plan.Request.LongestStall->count(), message)));
  }

  const auto failure = Classify(result);
  if (failure == HttpFailure::Tls) {
    return std::make_exception_ptr(HttpError(ErrorKind::HttpRequest, failure, "No secure connection could be made",
                                             MakeError(ErrorKind::Authentication, message)));
  }
  const auto kind = _plan.Streamed && _headReceived ? ErrorKind::Io : ErrorKind::HttpRequest;
  return std::make_exception_ptr(HttpError(kind, failure, message));
}

}  // namespace quillmoor::net
