#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "quillmoor/platform/json/json.h"
#include "quillmoor/transport/rpc/rpc_client.h"

namespace quillmoor::services {

template <class T, class Code = int>
struct HttpResult {
  bool Ok = false;
  Code ErrorCode{};
  T Data{};
};

// The error body of a service function.
template <class Code = int>
struct HttpError {
  Code errorCode{};
  std::optional<std::string> message;
  bool ok = false;
};

template <class Code>
constexpr auto JsonFields(Tag<HttpError<Code>>) {
  using T = HttpError<Code>;
  return Fields(Field("errorCode", &T::errorCode), Field("message", &T::message), Field("ok", &T::ok));
}

// Builds the RPC client that carries all service traffic, and offers a JSON call that never throws. Any thread may call
// it; a call made on the main thread completes there.
class QuillmoorSdkHttpClient {
 public:
  // The codes given here. Any other is the service's.
  static constexpr int kUnexpected = 10003;
  static constexpr int kOffline = 10005;
  static constexpr int kCancelled = 10006;
  static constexpr int kServiceUnavailable = 10007;

  // Only the scheme and the host of the endpoint count. Throws a Format error unless it is an absolute URL.
  QuillmoorSdkHttpClient(const std::string& endpoint, bool enableCustomDNSResolver,
                         transport::RPCClient::CertificateValidationPolicy policy);

  template <class T, class Code = int, class Args>
  Task<HttpResult<T, Code>> Post(std::string path, Args args, Duration ttl = std::chrono::seconds(15)) const {
    if (IsOffline()) co_return {.ErrorCode = static_cast<Code>(kOffline)};
    try {
      auto reply = co_await InCallerContext(Client.CallRpc<T>(ApiOf(path), std::move(args), ttl));
      co_return {.Ok = true, .Data = reply ? *std::move(reply) : T()};
    } catch (...) {
      co_return {.ErrorCode = static_cast<Code>(CodeOf(std::current_exception()))};
    }
  }

  template <class T, class Code = int, class Args>
  Task<HttpResult<T, Code>> CallFunction(const std::string& name, Args args) const {
    return Post<T, Code>("/functions/" + name, std::move(args));
  }

  const transport::RPCClient Client;

 private:
  static bool IsOffline();
  static std::string ApiOf(const std::string& path);
  static int CodeOf(const std::exception_ptr& failure);
};

}  // namespace quillmoor::services
