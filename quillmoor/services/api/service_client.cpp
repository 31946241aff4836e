#include "quillmoor/services/api/service_client.h"

#include <fmt/core.h>

#include "quillmoor/kit/settings.h"
#include "quillmoor/platform/base/gzip.h"
#include "quillmoor/platform/base/text.h"
#include "quillmoor/platform/engine/device.h"

namespace quillmoor::services {
namespace {

using detail::ServiceReply;

constexpr std::size_t kCompressedFromLength = 800;
constexpr std::string_view kErrorNamespace = "Quillmoor.Services.Core.Errors";

constexpr int kOk = 200;
constexpr int kBadRequest = 400;
constexpr int kUnauthorized = 401;
constexpr int kNotFound = 404;
constexpr int kServerError = 500;

// Empty for a status whose body is not an ErrorResponse.
std::string_view MessageOfErrorBody(const detail::SentCall& call, int status) {
  if (status == kBadRequest) return call.Traits.BadRequestMessage;
  if (status == kUnauthorized) return "Unauthorized";
  return status == kNotFound ? call.NotFoundMessage : "";
}

[[noreturn]] void ThrowErrorStatus(const detail::SentCall& call, const net::HttpResponseHead& head, std::string body) {
  if (const auto message = MessageOfErrorBody(call, head.Status); !message.empty()) {
    auto error = ServiceReply(head, std::move(body), call.Traits.Json).Read<ErrorResponse>(kErrorNamespace);
    throw ApiException(message, head.Status, "", head.Headers, std::move(error));
  }
  const auto text = detail::TextOfBody(body);
  if (head.Status == kServerError) throw ApiException(call.Traits.ServerErrorMessage, head.Status, text, head.Headers);
  throw ApiException(fmt::format("The HTTP status code of the response was not expected ({}).", head.Status),
                     head.Status, body.empty() ? std::nullopt : std::optional(text), head.Headers);
}

}  // namespace

namespace detail {

bool SentCall::Inspect(const net::HttpResponseHead& head) const {
  if (Traits.ProcessResponse) Traits.ProcessResponse(head);
  return head.Status != kOk || WantsReply;
}

ServiceReply SentCall::Accept(net::HttpResponseHead head, std::string body) const {
  if (head.Status != kOk) ThrowErrorStatus(*this, head, std::move(body));
  return {std::move(head), std::move(body), Traits.Json};
}

}  // namespace detail

ServiceClient::ServiceClient(std::string baseUrl, std::shared_ptr<net::HttpClient> httpClient,
                             const ServiceTraits& traits)
    : _baseUrl(std::move(baseUrl)), _httpClient(std::move(httpClient)), _traits(traits) {}

ServiceClient::~ServiceClient() = default;

std::pair<detail::SentCall, Task<net::StreamedResponse>> ServiceClient::Send(std::string_view method,
                                                                             ServiceOperation operation,
                                                                             const BodyWriter& writeBody,
                                                                             bool wantsReply,
                                                                             std::stop_token stop) const {
  if (!_httpClient) throw Error(ErrorKind::InvalidOperation, "The service client has no HTTP client");
  auto request = MakeRequest(method, operation.Path, writeBody, wantsReply);
  if (_traits.PrepareRequest) _traits.PrepareRequest(request);
  const bool isOffline = _traits.WhenOffline != OfflineRule::Unchecked && !Device::IsOnline();
  if (isOffline && _traits.WhenOffline == OfflineRule::Refuse) detail::ThrowUnreachable();
  return {detail::SentCall{_traits, operation.NotFoundMessage, wantsReply, isOffline, _httpClient->Timeout()},
          _httpClient->Open(std::move(request), std::move(stop))};
}

net::HttpRequest ServiceClient::MakeRequest(std::string_view method, std::string_view path, const BodyWriter& writeBody,
                                            bool wantsReply) const {
  net::HttpRequest request{.Method = std::string(method),
                           .Url = std::string(TrimEnd(BaseUrl(), '/')).append(path),
                           .MostBodyBytes = kit::Settings::Current()->MostReplyBytes};
  if (wantsReply) request.Headers.Add("Accept", "application/json");
  request.Headers.Add("Accept-Encoding", "gzip");
  if (writeBody) {
    AttachJson(request, writeBody());
  } else if (method != "GET") {
    request.Headers.Add("Content-Type", "application/json; charset=utf-8");
    request.Body.emplace();
  }
  return request;
}

void ServiceClient::AttachJson(net::HttpRequest& request, std::string text) const {
  if (_traits.RequiresBody && text == "null") throw Error(ErrorKind::MissingArgument, "body");
  request.Headers.Add("Content-Type", "application/json");
  if ((_traits.AlwaysCompresses || EnableRequestCompression) && Utf16Length(text) >= kCompressedFromLength) {
    request.Headers.Add("Content-Encoding", "gzip");
    text = Gzip(text);
  }
  request.Body = std::move(text);
}

}  // namespace quillmoor::services
