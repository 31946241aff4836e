#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "quillmoor/platform/base/error.h"
#include "quillmoor/platform/json/json.h"
#include "quillmoor/platform/net/http_message.h"

namespace quillmoor::services::detail {

template <class T>
std::string FullTypeName(std::string_view space) {
  if constexpr (std::is_same_v<T, std::string>) {
    return "String";
  } else if constexpr (json::detail::kIs<T, std::vector>) {
    return "List<" + FullTypeName<typename T::value_type>(space) + ">";
  } else {
    return std::string(space) + "." + json::TypeName<T>();
  }
}

// A reply on its way to becoming a record. It only moves, so that handing it through a task does not copy the body.
class ServiceReply {
 public:
  // Gunzips the body when the headers say so, and decodes it by its byte-order mark. Throws InvalidData.
  ServiceReply(net::HttpResponseHead head, std::string body, const json::Settings& settings);
  ServiceReply(ServiceReply&&) = default;

  const net::HttpHeaders& Headers() const { return _head.Headers; }

  // The first JSON value of the body. Throws an ApiException when there is none or it is no T, which the message then
  // names as a member of `space`.
  template <class T>
  T Read(std::string_view space) const {
    std::optional<T> value;
    try {
      value = json::ReadFirst<T>(_text, _settings);
    } catch (const Error&) {
      ThrowUnreadable(FullTypeName<T>(space), std::current_exception());
    }
    if (!value) ThrowNull();
    return std::move(*value);
  }

 private:
  [[noreturn]] void ThrowUnreadable(std::string_view typeName, std::exception_ptr cause) const;
  [[noreturn]] void ThrowNull() const;

  net::HttpResponseHead _head;
  std::string _text;
  json::Settings _settings;
};

// Only the last coding counts, and only in lower case.
bool ContentIsGzipEncoded(const net::HttpHeaders& headers);

// The ApiExceptions of a call that got no reply. An error that is not the transport's is thrown as it is.
[[noreturn]] void ThrowUnreachable();
[[noreturn]] void ThrowSendFailure(const std::exception_ptr& error, bool wasOffline);

// The bytes as valid UTF-8. They are taken for UTF-8 unless they begin with the byte-order mark of another encoding.
std::string TextOfBody(std::string_view bytes);

}  // namespace quillmoor::services::detail
