#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "quillmoor/platform/async/task.h"
#include "quillmoor/transport/rpc/net_pack.h"

namespace quillmoor::transport {

// A reply whose status is not a success. The message is the status's name, such as "NotFound", or else its number.
class RPCHttpRequestException : public Error {
 public:
  RPCHttpRequestException(int statusCode, std::string data);

  std::string ToString() const override;

  const int StatusCode;

  // The body of the reply.
  const std::string Data;
};

// Carries payloads to the server and brings back the replies. Any thread may call it, and its tasks complete on
// workers. A time-out of 0 or less is none.
class RPCTransport {
 public:
  static constexpr std::int32_t kNoTimeout = -1;

  virtual ~RPCTransport() = default;

  // A JSON text and a binary payload. The path is relative to the server's URL.
  virtual Task<std::string> Call(std::string path, std::string payload, std::int32_t timeoutMS) = 0;
  virtual Task<std::string> Call(std::string path, ByteBuffer payload, std::int32_t timeoutMS) = 0;

  // Scheme and authority.
  virtual std::string GetServerAddress() const = 0;

  // Absent when the server asks the client to log in again.
  Task<std::optional<NetPack>> CallRpc(NetPack payload, std::int32_t timeOutMs = kNoTimeout);

 protected:
  static std::optional<NetPack> _Decompress(std::string buf);
};

}  // namespace quillmoor::transport
