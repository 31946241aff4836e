/*
 * Turns the raw body of a "client_rpc" reply into a NetPack. CallRpc awaits the binary Call that a
 * concrete transport supplies, then hands the body to _Decompress, whose first four bytes decide
 * between no result, unpacking and taking the bytes as they are.
 */
#include "quillmoor/transport/rpc/rpc_transport.h"

#include "quillmoor/platform/base/log.h"
#include "quillmoor/platform/net/http_status.h"

namespace quillmoor::transport {
namespace {

using namespace std::string_view_literals;

// The sv suffix keeps all four bytes. Read as a plain C string, this one would end at its leading
// zero, and the empty prefix would match every reply.
constexpr auto kCompressedMarker = "\x00\x00\x00\x80"sv;
constexpr auto kReLoginMarker = "\xFF\xFF\xFF\xFF"sv;

}  // namespace

RPCHttpRequestException::RPCHttpRequestException(int statusCode, std::string data)
    : Error(ErrorKind::General, net::NameOfStatus(statusCode)), StatusCode(statusCode), Data(std::move(data)) {}

std::string RPCHttpRequestException::ToString() const {
  return fmt::format("RPCHttpRequestException: {}", what());
}

Task<std::optional<NetPack>> RPCTransport::CallRpc(NetPack payload, std::int32_t timeOutMs) {
  co_return _Decompress(co_await Call("client_rpc", std::move(payload), timeOutMs));
}

std::optional<NetPack> RPCTransport::_Decompress(std::string buf) {
  if (buf.starts_with(kReLoginMarker)) {
    LogError("...ReLogin...");
    return std::nullopt;
  }
  if (buf.starts_with(kCompressedMarker)) {
    buf = ByteBuffer::ZipHelper::Decompress(buf, kCompressedMarker.size(), buf.size() - kCompressedMarker.size());
  }
  return NetPack(std::move(buf));
}

}  // namespace quillmoor::transport
