#include "quillmoor/transport/rpc/rpc_client.h"

#include <algorithm>
#include <limits>

#include "quillmoor/platform/async/blocking.h"
#include "quillmoor/platform/base/app_static.h"
#include "quillmoor/platform/base/log.h"
#include "quillmoor/platform/net/network.h"
#include "quillmoor/transport/rpc/http_rpc_transport.h"
#include "quillmoor/transport/rpc/strict_check.h"

namespace quillmoor::transport {
namespace {

constexpr std::uint16_t kInitialBodySize = 128;

AppStatic<Guarded<std::string>> globalProxy;

std::shared_ptr<RPCTransport> Required(std::shared_ptr<RPCTransport> transport) {
  if (!transport) throw Error(ErrorKind::InvalidOperation, "The RPC client has no transport");
  return transport;
}

Task<> AddHeaderWhenMade(Task<std::shared_ptr<RPCTransport>> pending, std::string name, std::string value) {
  const auto transport = std::dynamic_pointer_cast<HttpRPCTransport>(co_await pending);
  if (!transport) throw Error(ErrorKind::NotSupported, "setting header not supported");
  transport->AddHeader(name, value);
}

Task<> HandReplyTo(RPCClient::ParseParam callback, Task<std::optional<NetPack>> call) {
  auto reply = co_await InCallerContext(std::move(call));
  try {
    if (callback && reply) callback(*reply);
  } catch (...) {
    LogError("rpc callback error: {}", Describe(std::current_exception()));
  }
}

std::int32_t ToTimeoutMs(Duration timeout) {
  const std::int64_t whole = std::chrono::duration_cast<std::chrono::milliseconds>(timeout).count();
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(whole, 0, std::numeric_limits<std::int32_t>::max()) - 1);
}

}  // namespace

std::string RPCClient::GlobalProxy() {
  return globalProxy->Get();
}

void RPCClient::SetGlobalProxy(std::string proxy) {
  globalProxy->Set(std::move(proxy));
}

net::CertificateCheck RPCClient::GetStrictQuillmoorCertificateValidationCallback() {
  return PassesStrictCheck;
}

void RPCClient::InstallGlobalStrictQuillmoorCertificateValidation() {
  net::SetWebCertificateCheck(GetStrictQuillmoorCertificateValidationCallback());
}

bool RPCClient::IsReady() const {
  return _transport.Succeeded() && _transport.Get();
}

void RPCClient::WaitTilReady() const {
  BlockOn(_transport);
}

std::shared_ptr<net::HttpClient> RPCClient::AsHttpClient() const {
  const auto transport = std::dynamic_pointer_cast<HttpRPCTransport>(Required(BlockOn(_transport)));
  if (!transport) throw Error(ErrorKind::NotSupported, "The RPC client's transport is not an HTTP transport");
  return transport->InternalClient;
}

Task<std::optional<std::string>> RPCClient::GetServerAddress() const {
  const auto transport = co_await InCallerContext(_transport);
  co_return transport ? std::optional(transport->GetServerAddress()) : std::nullopt;
}

void RPCClient::Header(std::string name, std::string value) const {
  AddHeaderWhenMade(_transport, std::move(name), std::move(value)).Forget();
}

Task<std::optional<NetPack>> RPCClient::CallRpc(RequestId rid, ParseParam func, std::int32_t timeOutMs) const {
  if (!rid.OpCode) throw Error(ErrorKind::Overflow, "An operation code must lie between 0 and 65535");
  auto pending = _transport;
  NetPack request(kInitialBodySize);
  request.SetOpCode(*rid.OpCode);
  if (func) func(request);
  const auto transport = Required(co_await InCallerContext(std::move(pending)));
  co_return co_await InCallerContext(transport->CallRpc(std::move(request), timeOutMs));
}

Task<std::optional<NetPack>> RPCClient::CallRpcIgnoreError(RequestId rid, ParseParam func) const {
  try {
    co_return co_await CallRpc(rid, std::move(func));
  } catch (...) {
    LogError("rpc error: {}", Describe(std::current_exception()));
    co_return std::nullopt;
  }
}

void RPCClient::CallRpc(RequestId rid, ParseParam func, ParseParam callback) const {
  HandReplyTo(std::move(callback), CallRpcIgnoreError(rid, std::move(func))).Forget();
}

Task<std::string> RPCClient::CallJson(std::string api, std::string request, Duration timeout) const {
  const auto transport = Required(co_await _transport);
  co_return co_await transport->Call(std::move(api), std::move(request), ToTimeoutMs(timeout));
}

}  // namespace quillmoor::transport
