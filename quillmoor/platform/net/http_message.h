#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "quillmoor/platform/base/error.h"

// What HTTP requests and replies are made of. All are plain values.

namespace quillmoor::net {

struct HttpHeader {
  std::string Name;
  std::string Value;

  bool operator==(const HttpHeader&) const = default;
};

// Headers in the order added. Names are matched whatever their case; a standard name gets its usual capitals and any
// other is kept as written.
class HttpHeaders {
 public:
  HttpHeaders() = default;
  HttpHeaders(std::initializer_list<HttpHeader> headers);

  // The lines of a message's head as they came, a header to a line. A line without a colon, or with a name that is
  // no token or a value that holds a NUL or a lone CR, is left out: one malformed header does not cost the message.
  static HttpHeaders FromLines(std::string_view lines);

  // Both throw an error of kind Format, and change nothing, when the name is no token or the value holds CR, LF or NUL.
  void Add(std::string_view name, std::string_view value);
  void Set(std::string_view name, std::string_view value);

  void Remove(std::string_view name);

  // One header for each name: the values under a name joined with ", ", then those of `defaults` under names that
  // these lack.
  HttpHeaders MergedWith(const HttpHeaders& defaults) &&;
  void Clear() { _headers.clear(); }

  bool Has(std::string_view name) const;

  // Every value under the name, joined with ", ".
  std::optional<std::string> Get(std::string_view name) const;

  auto begin() const { return _headers.begin(); }
  auto end() const { return _headers.end(); }

 private:
  std::vector<HttpHeader> _headers;
};

struct HttpRequest {
  std::string Method = "GET";

  // Absolute, or relative to the client's base address.
  std::string Url;

  // Each hides the client's default header of the same name. "Host" also names whom the certificate must be for.
  HttpHeaders Headers;
  std::optional<std::string> Body;

  // The most bytes of the reply's body, counted after any decoding; absent for no limit. A longer body fails the
  // exchange, or the read of a streamed body, with an error of kind InvalidData.
  std::optional<std::size_t> MostBodyBytes;

  // How long, in whole seconds, the reply may deliver less than `LeastBytesPerSecond` before it fails with a time-out;
  // absent for no limit. A body that waits for its reader is not stalled.
  std::optional<std::chrono::seconds> LongestStall;
  std::size_t LeastBytesPerSecond = 1;

  // A file download waits for a connection to its host as long as it takes, and its time-out counts from when it has
  // one. Downloads are given only some of a host's connections, so that no other request waits behind them.
  bool IsFileDownload = false;

  // Room for the reply's body, whose content does not matter: a caller that fetches one reply after another can hand
  // the body of one to the next request, which spares an allocation for each.
  std::string BodyRoom;
};

// A "Content-Range" of bytes; whatever the header gives as "*" is absent.
struct ByteRange {
  std::optional<std::int64_t> From;
  std::optional<std::int64_t> CompleteLength;
};

// A reply up to its body.
struct HttpResponseHead {
  int Status = 0;
  HttpHeaders Headers;

  // The client undoes a content coding, and has therefore removed "Content-Encoding" and "Content-Length".
  bool Decoded = false;

  bool IsSuccess() const { return Status >= 200 && Status <= 299; }

  // Throws an HttpError unless the status is a success.
  void EnsureSuccess() const;

  std::optional<std::int64_t> ContentLength() const;
  ByteRange ContentRange() const;
};

struct HttpResponse : HttpResponseHead {
  std::string Body;
};

enum class HttpFailure { NameResolution, Connect, Send, Receive, ConnectionClosed, Tls, ErrorStatus, Other };

// A failed exchange. Its kind is HttpRequest, Io when a streamed body broke off, or Timeout when the reply stalled. A
// failed TLS handshake, a rejected certificate above all, has a cause of kind Authentication.
class HttpError : public Error {
 public:
  HttpError(ErrorKind kind, HttpFailure failure, const std::string& message, std::exception_ptr cause = nullptr)
      : Error(kind, message, std::move(cause)), _failure(failure) {}
  explicit HttpError(int status);

  HttpFailure Failure() const { return _failure; }

  // 0 unless the failure is ErrorStatus.
  int Status() const { return _status; }

 private:
  HttpFailure _failure;
  int _status = 0;
};

// "Not Found" for 404; empty for a status without a name.
std::string_view ReasonPhraseOf(int status);

}  // namespace quillmoor::net
