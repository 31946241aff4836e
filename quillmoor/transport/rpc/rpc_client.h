#pragma once

#include <concepts>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "quillmoor/platform/base/enum_names.h"
#include "quillmoor/platform/json/json.h"
#include "quillmoor/platform/net/http_client.h"
#include "quillmoor/transport/rpc/rpc_transport.h"

namespace quillmoor::transport {

// An operation of the game's binary protocol, as one of its enumerations or as a number.
struct RequestId {
  template <std::integral T>
  RequestId(T number)
      : OpCode(std::in_range<std::uint16_t>(+number) ? std::optional<std::uint16_t>(number) : std::nullopt) {}

  template <class T>
    requires std::is_enum_v<T>
  RequestId(T operation) : RequestId(static_cast<std::underlying_type_t<T>>(operation)) {}

  // Absent when the number does not fit.
  std::optional<std::uint16_t> OpCode;
};

// The connection to the studio's service host: its RPC calls, and the one HTTP client that all service clients share.
// The transport is made once, and every call waits for it; calls fail with an InvalidOperation error when none could be
// made. Any thread may use a client, and copies share the transport.
class RPCClient {
 public:
  class Builder;

  enum class TransportType { Http = 0, Https = 1 };

  // The first two both mean the standard validation. The third also pins the studio's hosts: see strict_check.h.
  enum class CertificateValidationPolicy { TrustAll = 0, Loose = 1, ValidateQuillmoorHosts = 2 };
  BOOST_DESCRIBE_NESTED_ENUM(CertificateValidationPolicy, TrustAll, Loose, ValidateQuillmoorHosts)

  // Writes the body of a request, or reads that of a reply.
  using ParseParam = std::function<void(NetPack&)>;

  // A null transport is none.
  explicit RPCClient(Task<std::shared_ptr<RPCTransport>> transport) : _transport(std::move(transport)) {}
  explicit RPCClient(std::shared_ptr<RPCTransport> transport) : _transport(CompletedTask(std::move(transport))) {}

  // The URL of the proxy for transports that are made from now on; empty for none.
  static std::string GlobalProxy();
  static void SetGlobalProxy(std::string proxy);

  static net::CertificateCheck GetStrictQuillmoorCertificateValidationCallback();

  // Makes the strict check that of all plain web requests.
  static void InstallGlobalStrictQuillmoorCertificateValidation();

  bool IsReady() const;

  // These two block until the making of the transport has ended, and throw what it failed with.
  void WaitTilReady() const;
  std::shared_ptr<net::HttpClient> AsHttpClient() const;

  // Absent when there is no transport. Completes on the main thread when called on it.
  Task<std::optional<std::string>> GetServerAddress() const;

  // Adds a default header to the HTTP client as soon as there is one; a failure is only logged.
  void Header(std::string name, std::string value) const;

  // The binary calls run `func` before they return, and complete on the main thread when called on it. The reply is
  // absent when the server asks the client to log in again.
  Task<std::optional<NetPack>> CallRpc(RequestId rid, ParseParam func,
                                       std::int32_t timeOutMs = RPCTransport::kNoTimeout) const;

  // Logs a failure and gives no reply.
  Task<std::optional<NetPack>> CallRpcIgnoreError(RequestId rid, ParseParam func) const;

  // Like CallRpcIgnoreError; `callback` is called only with a reply.
  void CallRpc(RequestId rid, ParseParam func, ParseParam callback) const;

  // Posts the request as JSON to a path without a leading "/", and completes on a worker. The reply is absent when its
  // body is empty or null. A time-out below 2 ms is none.
  template <class TResp, class TReq>
  Task<std::optional<TResp>> CallRpc(std::string api, TReq requestObject, Duration timeout = {}) const {
    auto request = json::Write(requestObject, {.WriteNulls = true});
    co_return json::ReadFirst<TResp>(co_await CallJson(std::move(api), std::move(request), timeout));
  }

 private:
  Task<std::string> CallJson(std::string api, std::string request, Duration timeout) const;

  Task<std::shared_ptr<RPCTransport>> _transport;
};

// Collects the choices for a client's transport. Its operations are in rpc_client_builder.cpp.
class RPCClient::Builder {
 public:
  // Where the server's address is asked for when there is no override; a setting of the build.
  static std::string DefaultResolveURL();

  // A host name or an IP address, with or without ":" and a port. An empty one gives a client without transport.
  Builder& WithServerOverride(std::string url);
  Builder& WithHttpsTransport();
  Builder& WithCertificateValidationPolicy(CertificateValidationPolicy policy);
  Builder& WithSafeDNSResolver(bool safeDns);

  // Returns at once, with a client whose transport may still be in the making.
  RPCClient Build() const;

 private:
  static Task<std::shared_ptr<RPCTransport>> MakeTransport(Builder choices);

  std::optional<std::string> _serverOverride;
  TransportType _transportType = TransportType::Http;
  CertificateValidationPolicy _certificateValidationPolicy = CertificateValidationPolicy::Loose;
  bool _useSafeDNS = false;
};

}  // namespace quillmoor::transport
