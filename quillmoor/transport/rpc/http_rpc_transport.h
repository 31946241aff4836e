#pragma once

#include <memory>
#include <string>

#include "quillmoor/transport/rpc/rpc_client.h"

namespace quillmoor::transport {

// The transport over HTTP or HTTPS. Its HTTP client also serves the service clients, so its decompression, proxy,
// certificate policy and address look-up apply to all that goes to the studio's service host.
class HttpRPCTransport final : public RPCTransport {
 public:
  // An empty `proxy` stands for the global one. Throws a Format error when `url` is not a URL.
  HttpRPCTransport(std::string url, std::string proxy, bool useCustomDNS,
                   RPCClient::CertificateValidationPolicy certPolicy);

  Task<std::string> Call(std::string path, std::string payload, std::int32_t timeoutMS) override;
  Task<std::string> Call(std::string path, ByteBuffer payload, std::int32_t timeoutMS) override;
  std::string GetServerAddress() const override;

  void AddHeader(std::string_view key, std::string_view value);

  // Replaces all default headers, whoever added them.
  void SetCustomHeaders(net::HttpHeaders headers);

  const std::shared_ptr<net::HttpClient> InternalClient;

  // Unless blank, the "Host" of this transport's calls. Set it before the transport is shared.
  std::string OverrideHost;

 private:
  Task<std::string> Post(std::string path, std::string contentType, std::string payload, std::int32_t timeoutMS) const;
};

}  // namespace quillmoor::transport
