#include "quillmoor/transport/rpc/http_rpc_transport.h"

#include <random>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include "quillmoor/kit/settings.h"
#include "quillmoor/platform/base/log.h"
#include "quillmoor/platform/base/text.h"
#include "quillmoor/transport/dns/safe_dns_resolver.h"
#include "quillmoor/transport/rpc/strict_check.h"

namespace quillmoor::transport {
namespace {

using Policy = RPCClient::CertificateValidationPolicy;

constexpr int kLeastReceiveBuffer = 2 * 1024 * 1024;
constexpr int kLeastSendBuffer = 512 * 1024;

Task<std::optional<std::string>> PickSafeAddress(std::string host) {
  // On the main thread the resolver would answer there, a frame late, or never while that thread waits for the reply.
  co_await WorkerThread();
  const auto addresses = co_await SafeDNSResolver::Resolve(std::move(host));
  if (!addresses) co_return std::nullopt;
  co_return (*addresses)[std::random_device()() % addresses->size()];
}

void GrowSocketBuffer(int socket, int buffer, std::string_view name, int least) {
  int size = 0;
  socklen_t length = sizeof size;
  getsockopt(socket, SOL_SOCKET, buffer, &size, &length);
  LogInfo("socket.{}: {}", name, size);
  if (size < least) setsockopt(socket, SOL_SOCKET, buffer, &least, sizeof least);
}

void TuneSocket(int socket) {
  const int on = 1;
  setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  GrowSocketBuffer(socket, SO_RCVBUF, "ReceiveBufferSize", kLeastReceiveBuffer);
  GrowSocketBuffer(socket, SO_SNDBUF, "SendBufferSize", kLeastSendBuffer);
}

net::HttpClientOptions ClientOptions(std::string url, std::string proxy, bool useCustomDNS, Policy certPolicy) {
  // The calls carry the player's token, identity and passwords, so their redirects stay on the studio's hosts.
  net::HttpClientOptions options{.BaseAddress = std::move(url),
                                 .Decompress = true,
                                 .Proxy = proxy.empty() ? RPCClient::GlobalProxy() : std::move(proxy),
                                 .Redirects = net::RedirectRule::StayOnHost,
                                 .IsServiceHost = IsStudioHost};
  if (certPolicy == Policy::ValidateQuillmoorHosts) {
    options.CheckCertificate = RPCClient::GetStrictQuillmoorCertificateValidationCallback();
  }
  if (!SafeDNSResolver::IsOSSupported()) {
    LogInfo("Turning off custom resolver due to compatibility issues");
  } else if (useCustomDNS) {
    options.LookUpAddress = PickSafeAddress;
    options.PrepareSocket = TuneSocket;
  }
  return options;
}

Task<net::HttpResponse> SendWithin(std::shared_ptr<net::HttpClient> client, net::HttpRequest request,
                                   std::int32_t timeoutMS) {
  std::stop_source deadline;
  Timer timer;
  if (timeoutMS > 0) timer = Timer(std::chrono::milliseconds(timeoutMS), [deadline] { deadline.request_stop(); });
  try {
    co_return co_await client->Send(std::move(request), deadline.get_token());
  } catch (const net::HttpError&) {
    if (deadline.stop_requested()) throw Error(ErrorKind::Timeout, "RPC timeout");
    throw;
  }
}

}  // namespace

HttpRPCTransport::HttpRPCTransport(std::string url, std::string proxy, bool useCustomDNS, Policy certPolicy)
    : InternalClient(std::make_shared<net::HttpClient>(
          ClientOptions(std::move(url), std::move(proxy), useCustomDNS, certPolicy))) {}

Task<std::string> HttpRPCTransport::Call(std::string path, std::string payload, std::int32_t timeoutMS) {
  return Post(std::move(path), "application/json", std::move(payload), timeoutMS);
}

Task<std::string> HttpRPCTransport::Call(std::string path, ByteBuffer payload, std::int32_t timeoutMS) {
  return Post(std::move(path), "application/octet-stream", std::string(payload.Content()), timeoutMS);
}

std::string HttpRPCTransport::GetServerAddress() const {
  return InternalClient->BaseAddress().value().Origin();
}

void HttpRPCTransport::AddHeader(std::string_view key, std::string_view value) {
  InternalClient->DefaultHeaders().With([&](net::HttpHeaders& headers) { headers.Add(key, value); });
}

void HttpRPCTransport::SetCustomHeaders(net::HttpHeaders headers) {
  InternalClient->DefaultHeaders().Set(std::move(headers));
}

Task<std::string> HttpRPCTransport::Post(std::string path, std::string contentType, std::string payload,
                                         std::int32_t timeoutMS) const {
  // The default headers hold the player's token, which no path may lead to another host.
  if (InternalClient->BaseAddress().value().Resolve(path).Origin() != GetServerAddress()) {
    throw Error(ErrorKind::Format, "An RPC path must be relative to the server's URL");
  }
  net::HttpRequest request{.Method = "POST",
                           .Url = std::move(path),
                           .Headers = {{"Content-Type", contentType}},
                           .Body = std::move(payload),
                           .MostBodyBytes = kit::Settings::Current()->MostReplyBytes};
  if (!IsBlank(OverrideHost)) request.Headers.Add("Host", OverrideHost);

  auto reply = co_await SendWithin(InternalClient, std::move(request), timeoutMS);
  if (!reply.IsSuccess()) throw RPCHttpRequestException(reply.Status, ToValidUtf8(WithoutBom(reply.Body)));
  co_return std::move(reply.Body);
}

}  // namespace quillmoor::transport
