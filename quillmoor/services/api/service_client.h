#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <stop_token>
#include <string>
#include <string_view>
#include <utility>

#include "quillmoor/platform/async/task.h"
#include "quillmoor/platform/base/mutex.h"
#include "quillmoor/platform/net/http_client.h"
#include "quillmoor/services/api/api_exception.h"
#include "quillmoor/services/api/reply_body.h"
#include "quillmoor/services/api/service_reply.h"

namespace quillmoor::services {

// What a call does while the device reports no network.
enum class OfflineRule {
  Refuse,      // nothing is sent, and the call fails with ApiException::kOffline
  SendAnyway,  // the report may lag behind; if the send fails, however it does, the status is ApiException::kOffline
  Unchecked,
};

// All that sets one service's client apart from another's. The texts must outlive every call, as literals do.
struct ServiceTraits {
  // Qualifies the reply records' names in error texts: "Quillmoor.Questionnaire.V1".
  std::string_view Namespace;
  OfflineRule WhenOffline = OfflineRule::Refuse;
  // Gzips large bodies whatever `EnableRequestCompression` says.
  bool AlwaysCompresses = false;
  // An empty std::optional given as the body fails the call with MissingArgument instead of being sent as null.
  bool RequiresBody = false;
  json::Settings Json;
  std::string_view BadRequestMessage = "Bad Request";
  std::string_view ServerErrorMessage = "Server Error";
  // Called with the finished request, before the offline rule. What it throws fails the call.
  void (*PrepareRequest)(const net::HttpRequest& request) = nullptr;
  // Called with every reply, before its status is looked at.
  void (*ProcessResponse)(const net::HttpResponseHead& response) = nullptr;
};

// An operation's path below the base URL. With a `notFoundMessage`, status 404 carries an error body as 400 does.
struct ServiceOperation {
  constexpr ServiceOperation(const char* path, std::string_view notFoundMessage = {})
      : Path(path), NotFoundMessage(notFoundMessage) {}

  std::string_view Path;
  std::string_view NotFoundMessage;
};

namespace detail {

// What a call keeps once it has been sent.
struct SentCall {
  ServiceTraits Traits;
  std::string_view NotFoundMessage;
  bool WantsReply;
  bool WasOffline;
  Duration Timeout;

  // Shows the head to the traits' hook, and says whether the body is to be read.
  bool Inspect(const net::HttpResponseHead& head) const;
  // The reply of a success. Throws the ApiException of any other status.
  ServiceReply Accept(net::HttpResponseHead head, std::string body) const;
};

}  // namespace detail

// The base of every client of the studio's JSON services, on which an operation is one line:
//
//   Task<TagsReply> TagClient::ListAsync(const TagsQuery& query, std::stop_token stop) {
//     return Post<TagsReply>("/Tag/List", query, stop);
//   }
//
// Any thread may call. The body, the base URL and the default headers are taken at the call, which then needs neither
// the client nor its arguments. Tasks complete on a worker unless they fail before sending; a stop reaches a call only
// until the reply's headers have arrived. Nothing is retried or cached.
//
// Every failure comes through the task, as an ApiException except for a body that cannot be written, a malformed URL,
// and a reply body that breaks off, is damaged gzip or takes longer than the HTTP client's time-out. Only status 200 is
// a success.
class ServiceClient {
 public:
  // Empty to rely on the HTTP client's base address.
  std::string BaseUrl() const { return _baseUrl.Get(); }
  void SetBaseUrl(std::string baseUrl) { _baseUrl.Set(std::move(baseUrl)); }

  const std::shared_ptr<net::HttpClient>& HttpClient() const { return _httpClient; }
  const json::Settings& JsonSerializerSettings() const { return _traits.Json; }

  // Gzips bodies of 800 UTF-16 units and more.
  std::atomic<bool> EnableRequestCompression = false;

 protected:
  ServiceClient(std::string baseUrl, std::shared_ptr<net::HttpClient> httpClient, const ServiceTraits& traits);
  ~ServiceClient();

  // With a void Reply the body of a success is not read.
  template <class Reply = void, class Body>
  Task<Reply> Post(ServiceOperation operation, const Body& body, std::stop_token stop) const {
    return Call<Reply>("POST", operation, [&] { return json::Write(body, _traits.Json); }, std::move(stop));
  }

  template <class Reply = void>
  Task<Reply> Post(ServiceOperation operation, std::stop_token stop) const {
    return Call<Reply>("POST", operation, nullptr, std::move(stop));
  }

  template <class Reply = void>
  Task<Reply> Put(ServiceOperation operation, std::stop_token stop) const {
    return Call<Reply>("PUT", operation, nullptr, std::move(stop));
  }

  template <class Reply = void>
  Task<Reply> Get(ServiceOperation operation, std::stop_token stop) const {
    return Call<Reply>("GET", operation, nullptr, std::move(stop));
  }

 private:
  using BodyWriter = std::function<std::string()>;

  template <class Reply>
  Task<Reply> Call(std::string_view method, ServiceOperation operation, const BodyWriter& writeBody,
                   std::stop_token stop) const {
    try {
      auto [call, opening] = Send(method, operation, writeBody, !std::is_void_v<Reply>, std::move(stop));
      return Receive<Reply>(std::move(call), std::move(opening));
    } catch (...) {
      return FailedTask<Reply>(std::current_exception());
    }
  }

  // The rest of a call in one coroutine, since each costs about as much as reading a small reply.
  template <class Reply>
  static Task<Reply> Receive(detail::SentCall call, Task<net::StreamedResponse> opening) {
    std::optional<net::StreamedResponse> response;
    try {
      response.emplace(co_await std::move(opening));
    } catch (...) {
      detail::ThrowSendFailure(std::current_exception(), call.WasOffline);
    }
    std::string body;
    if (call.Inspect(*response)) body = co_await ReadBody(std::move(response->Body), call.Timeout);
    const auto reply = call.Accept(std::move(*response), std::move(body));
    if constexpr (!std::is_void_v<Reply>) co_return reply.template Read<Reply>(call.Traits.Namespace);
  }

  // Sends the request. Throws what fails before it is sent.
  std::pair<detail::SentCall, Task<net::StreamedResponse>> Send(std::string_view method, ServiceOperation operation,
                                                                const BodyWriter& writeBody, bool wantsReply,
                                                                std::stop_token stop) const;
  net::HttpRequest MakeRequest(std::string_view method, std::string_view path, const BodyWriter& writeBody,
                               bool wantsReply) const;
  void AttachJson(net::HttpRequest& request, std::string text) const;

  Guarded<std::string> _baseUrl;
  const std::shared_ptr<net::HttpClient> _httpClient;
  const ServiceTraits _traits;
};

}  // namespace quillmoor::services
