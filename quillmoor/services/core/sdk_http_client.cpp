#include "quillmoor/services/core/sdk_http_client.h"

#include "quillmoor/platform/base/log.h"
#include "quillmoor/platform/engine/device.h"
#include "quillmoor/platform/net/url.h"

namespace quillmoor::services {
namespace {

using transport::RPCClient;

RPCClient BuildClient(const net::Url& endpoint, bool safeDns, RPCClient::CertificateValidationPolicy policy) {
  RPCClient::Builder builder;
  builder.WithServerOverride(endpoint.Host()).WithCertificateValidationPolicy(policy).WithSafeDNSResolver(safeDns);
  if (endpoint.Scheme() == "https") builder.WithHttpsTransport();
  return builder.Build();
}

HttpError<> HandleWebException(const transport::RPCHttpRequestException& refusal) {
  HttpError<> error{QuillmoorSdkHttpClient::kUnexpected, "unexpected error"};
  LogFailureOf([&] { error = json::FromValue<HttpError<>>(json::Parse(refusal.Data).AsObject()); });
  return error;
}

}  // namespace

QuillmoorSdkHttpClient::QuillmoorSdkHttpClient(const std::string& endpoint, bool enableCustomDNSResolver,
                                               RPCClient::CertificateValidationPolicy policy)
    : Client(BuildClient(net::Url::Parse(endpoint, "The endpoint that QuillmoorServiceCore was given"),
                         enableCustomDNSResolver, policy)) {}

bool QuillmoorSdkHttpClient::IsOffline() {
  return !Device::IsOnline();
}

std::string QuillmoorSdkHttpClient::ApiOf(const std::string& path) {
  if (path.empty()) throw Error(ErrorKind::InvalidArgument, "The path is empty.");
  return path.substr(path.starts_with('/') ? 1 : 0);
}

int QuillmoorSdkHttpClient::CodeOf(const std::exception_ptr& failure) {
  if (const auto* refusal = ErrorAs<transport::RPCHttpRequestException>(failure)) {
    return refusal->StatusCode == 503 ? kServiceUnavailable : HandleWebException(*refusal).errorCode;
  }
  if (KindOf(failure) == ErrorKind::Cancelled) return kCancelled;
  LogError("SdkClient.Post(): {}", Describe(failure));
  return kUnexpected;
}

}  // namespace quillmoor::services
