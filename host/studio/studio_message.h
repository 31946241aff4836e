#pragma once

#include <functional>
#include <optional>
#include <string>

#include "quillmoor/platform/json/value.h"
#include "quillmoor/platform/net/http_message.h"

// Requests and replies as the studio's services see them: bytes and plain JSON trees, never the library's records, so
// that a mistake in a record cannot cancel itself out.

namespace quillmoor::host {

struct StudioRequest {
  std::string Method;

  // The path is unescaped; the query is as sent, without its "?".
  std::string Path;
  std::string Query;
  net::HttpHeaders Headers;

  // As sent, compressed or not.
  std::string Body;
  bool OverTls = false;

  // Empty when the header is missing.
  std::string Header(std::string_view name) const { return Headers.Get(name).value_or(""); }

  // The body, gunzipped when it says that it is gzip. As JSON, an empty body is null and a malformed one throws.
  std::string Text() const;
  json::Value Json() const;
};

struct StudioReply {
  int Status = 200;

  // The server adds the body's length, and nothing else.
  net::HttpHeaders Headers;
  std::string Body;

  // Sends the body in chunks, without telling its length.
  bool Chunked = false;

  // Sends the body this many times over: a download larger than anyone wants to hold.
  std::size_t Repeats = 1;

  static StudioReply Json(const json::Value& body, int status = 200);
  static StudioReply Text(std::string body, int status = 200, std::string_view contentType = "text/plain");

  // The error body that all services share: {"error": code, "msg": message}.
  static StudioReply ServiceError(int code, std::string_view message, int status = 400);

  std::size_t Length() const { return Body.size() * Repeats; }
  StudioReply WithHeader(std::string_view name, std::string_view value) const;
  StudioReply Gzipped() const;
};

// Runs on the connection's thread, beside other requests, so a service with state brings its own lock. What it throws
// becomes a 500.
using StudioHandler = std::function<StudioReply(const StudioRequest&)>;

}  // namespace quillmoor::host
