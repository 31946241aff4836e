#pragma once

#include <optional>

#include "quillmoor/platform/async/stream.h"
#include "quillmoor/realname/common/status.h"
#include "quillmoor/services/api/api_exception.h"

// How the policies turn a call of the identity-check service into one result. Main thread only.

namespace quillmoor::realname {

inline constexpr Duration kServiceTimeout = std::chrono::seconds(10);

inline constexpr Phrase kNetworkUnreachableText{"realname/network_unreachable",
                                                "网络连接不可达，请检查是否开启网络连接"};
inline constexpr Phrase kNetworkExceptionText{"realname/network_exception", "网络连接异常"};
inline constexpr std::string_view kCertificateFailureMessage = "Certificate AuthenticationException";

// What one operation tells the player when it fails. The texts must outlive the call, as literals do.
struct FailureTexts {
  // For a reply that cannot be used.
  Phrase General;
  // For a failure that is not the service client's.
  Phrase Other = General;
  // The built-in texts of "realname/network_timeout" and "realname/certificate_authentication_exception".
  std::string_view Timeout = "网络请求超时";
  std::string_view Certificate = "证书校验失败，请检查系统时间是否设置正确";
};

// Logs the failure's status, but nothing of the reply, which may quote an identity number.
StatusError StatusErrorOf(const std::exception_ptr& failure, const FailureTexts& texts);

bool IsCertificateFailure(const services::ApiException& failure);

// The "msg" of a reply that was kept as text, empty when it has none. Absent unless that text is JSON.
std::optional<std::string> MessageInReplyText(const services::ApiException& failure);

// Lets `CallService` take a call without a reply record.
Task<Unit> WithoutReply(Task<> call);

// Yields, on the main thread, the result that `judge` makes of the reply, or the error for whatever failed: the call,
// the wait, or `judge` itself. The call runs to its end even when nobody waits for it any more.
template <class Reply, class Judge, class Judged = std::invoke_result_t<const Judge&, const Reply&>>
// Starts at the call. The call is already under way.
Stream<Judged> CallService(Task<Reply> call, std::optional<Duration> timeout, const FailureTexts& texts, Judge judge) {
  const auto reply = Stream<Reply>::FromTask(std::move(call));
  return (timeout ? reply.Timeout(*timeout) : reply)
      .ObserveOnMainThread()
      .Map(std::move(judge))
      .Catch([texts](const std::exception_ptr& failure) {
        return Stream<Judged>::Just(Judged::Err(StatusErrorOf(failure, texts)));
      });
}

// The "user" of a reply that must have one. Throws.
template <class Reply>
const auto& RequireUser(const Reply& reply) {
  if (!reply.User) throw Error(ErrorKind::InvalidData, "The reply has no user.");
  return *reply.User;
}

}  // namespace quillmoor::realname
