#include "quillmoor/kit/settings.h"
#include "quillmoor/platform/base/numbers.h"
#include "quillmoor/platform/base/text.h"
#include "quillmoor/transport/rpc/http_rpc_transport.h"
#include "quillmoor/transport/rpc/rpc_client.h"

// The operations of RPCClient::Builder, which rpc_client.h declares.

namespace quillmoor::transport {
namespace {

// The resolve endpoint names a server's plain port; its TLS port lies this far above.
constexpr int kTlsPortOffset = 10000;

bool IsValidIPv4Endpoint(std::string_view ipString) {
  const auto parts = Split(ipString, ':');
  const bool portFits = parts.size() == 1 || (parts.size() == 2 && TryParseInteger<std::uint16_t>(parts[1]));
  return portFits && net::IsIPv4Address(parts[0]);
}

std::optional<std::string> WithTlsPort(std::string_view address) {
  const auto parts = Split(address, ':');
  const auto port = parts.size() < 2 ? std::nullopt : TryParseInteger<std::uint16_t>(parts[1]);
  if (!port) return std::nullopt;
  return fmt::format("{}:{}", parts[0], static_cast<std::uint16_t>(*port + kTlsPortOffset));
}

// Absent on any failure.
Task<std::optional<std::string>> ResolveServerAddress(std::string resolveURL, bool secure) {
  try {
    const auto reply = co_await net::MakeWebClient()->Send(
        {.Url = resolveURL + "/addr?game=", .MostBodyBytes = kit::Settings::Current()->MostReplyBytes});
    reply.EnsureSuccess();
    const auto address = WithoutBom(reply.Body);
    co_return secure ? WithTlsPort(address) : std::string(address);
  } catch (const Error&) {
    co_return std::nullopt;
  }
}

}  // namespace

std::string RPCClient::Builder::DefaultResolveURL() {
  return kit::Settings::Current()->DefaultResolveURL;
}

RPCClient::Builder& RPCClient::Builder::WithServerOverride(std::string url) {
  _serverOverride = std::move(url);
  return *this;
}

RPCClient::Builder& RPCClient::Builder::WithHttpsTransport() {
  _transportType = TransportType::Https;
  return *this;
}

RPCClient::Builder& RPCClient::Builder::WithCertificateValidationPolicy(CertificateValidationPolicy policy) {
  _certificateValidationPolicy = policy;
  return *this;
}

RPCClient::Builder& RPCClient::Builder::WithSafeDNSResolver(bool safeDns) {
  _useSafeDNS = safeDns;
  return *this;
}

RPCClient RPCClient::Builder::Build() const {
  return RPCClient(MakeTransport(*this));
}

Task<std::shared_ptr<RPCTransport>> RPCClient::Builder::MakeTransport(Builder choices) {
  const bool secure = choices._transportType == TransportType::Https;
  const auto resolveURL = DefaultResolveURL();
  auto address = choices._serverOverride;
  if (!address) address = co_await ResolveServerAddress(resolveURL, secure);
  if (IsAbsentOrBlank(address)) co_return nullptr;

  const auto transport = std::make_shared<HttpRPCTransport>((secure ? "https://" : "http://") + *address + "/", "",
                                                            choices._useSafeDNS, choices._certificateValidationPolicy);
  // A server that is known only by its address shares the resolve endpoint's name and certificate.
  if (secure && IsValidIPv4Endpoint(*address)) {
    if (const auto resolver = net::Url::TryParse(resolveURL)) transport->OverrideHost = resolver->Host();
  }
  co_return transport;
}

}  // namespace quillmoor::transport
