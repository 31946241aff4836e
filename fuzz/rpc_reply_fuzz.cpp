// What the server answers to a binary and to a JSON call.

#include "fuzz/harness.h"
#include "quillmoor/transport/rpc/rpc_client.h"

namespace quillmoor::fuzz {
namespace {

// Answers every call at once with the same bytes, whatever was asked, so the input reaches the
// client's decoding without a network.
class CannedTransport final : public transport::RPCTransport {
 public:
  explicit CannedTransport(std::string reply) : _reply(std::move(reply)) {}

  Task<std::string> Call(std::string, std::string, std::int32_t) override { return CompletedTask(_reply); }
  Task<std::string> Call(std::string, transport::ByteBuffer, std::int32_t) override { return CompletedTask(_reply); }
  std::string GetServerAddress() const override { return "http://127.0.0.1"; }

 private:
  const std::string _reply;
};

Task<> ReadCountedFields(transport::RPCClient client) {
  auto reply = co_await client.CallRpc(1, nullptr);
  while (reply && !reply->Unread().empty()) {
    // Without the cast, a byte of 0xFF could become -1 and then a huge size; with it, the length
    // is 0 to 255. If it says 3 and two bytes remain, Read must refuse with an Error, as a shorter
    // result breaks the rule. Even a zero length consumes its own byte, so the loop ends.
    const std::size_t length = static_cast<std::uint8_t>(reply->Read(1).front());
    Require(reply->Read(length).size() == length, "a field is read whole or not at all");
    Require(reply->ReadPosition() <= reply->Size(), "reading stays inside the packet");
  }
}

}  // namespace

void Run(const std::string& input) {
  const transport::RPCClient client(std::make_shared<CannedTransport>(input));
  Accepts([&] { Await(ReadCountedFields(client)); });

  std::optional<json::Value> reply;
  if (!Accepts([&] { reply = Await(client.CallRpc<json::Value>("api", 0)); }) || !reply) return;
  std::string written;
  // Writing may be refused, but the parse stands outside Accepts: text that was written has to
  // read back.
  if (Accepts([&] { written = reply->ToString(); })) json::Parse(written);
}

}  // namespace quillmoor::fuzz
