#include "host/studio/studio_message.h"

#include "quillmoor/platform/base/gzip.h"
#include "quillmoor/platform/base/text.h"

namespace quillmoor::host {

std::string StudioRequest::Text() const {
  return Header("Content-Encoding") == "gzip" ? Gunzip(Body) : Body;
}

json::Value StudioRequest::Json() const {
  return Body.empty() ? json::Value() : json::Parse(Text());
}

StudioReply StudioReply::Json(const json::Value& body, int status) {
  return Text(body.ToString(), status, "application/json");
}

StudioReply StudioReply::Text(std::string body, int status, std::string_view contentType) {
  return {.Status = status, .Headers = {{"Content-Type", std::string(contentType)}}, .Body = std::move(body)};
}

StudioReply StudioReply::ServiceError(int code, std::string_view message, int status) {
  return Json(json::Object{{"error", code}, {"msg", message}}, status);
}

StudioReply StudioReply::WithHeader(std::string_view name, std::string_view value) const {
  auto reply = *this;
  reply.Headers.Add(name, value);
  return reply;
}

StudioReply StudioReply::Gzipped() const {
  auto reply = WithHeader("Content-Encoding", "gzip");
  reply.Body = Gzip(Body);
  return reply;
}

}  // namespace quillmoor::host
