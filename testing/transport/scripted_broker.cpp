#include "testing/transport/scripted_broker.h"

#include <algorithm>

#include <sys/socket.h>

#include "testing/platform/wait.h"

namespace quillmoor::test {
namespace {

using host::MqttPacket;
using Type = host::MqttPacketType;

constexpr char kReasonString = 0x1F;

// Takes the fields of a packet's body from the front.
struct BodyReader {
  std::string Take(std::size_t count) {
    const auto taken = Rest.substr(0, count);
    Rest.remove_prefix(taken.size());
    return std::string(taken);
  }

  std::size_t Byte() { return static_cast<std::uint8_t>(Take(1)[0]); }

  std::string Text() {
    const auto high = Byte();
    return Take(high << 8 | Byte());
  }

  // No test sends more than 127 bytes of them.
  void SkipProperties() { Take(Byte()); }

  std::string_view Rest;
};

std::string Code(net::MqttReason reason) {
  return {static_cast<char>(reason)};
}

}  // namespace

ScriptedBroker::ScriptedBroker() {
  listen(_listener.Descriptor(), SOMAXCONN);
  _thread = std::thread([this] { Serve(); });
}

ScriptedBroker::~ScriptedBroker() {
  {
    const Lock lock(_mutex);
    _closing = true;
  }
  _listener.ShutDown();
  Drop();
  _thread.join();
}

void ScriptedBroker::Answer(Answers answers) {
  const Lock lock(_mutex);
  _answers = answers;
}

void ScriptedBroker::Deliver(const net::MqttMessage& message) {
  const Lock lock(_mutex);
  Send(host::PublishPacket(message, 1));
}

bool ScriptedBroker::Write(std::string_view bytes) {
  const Lock lock(_mutex);
  return _connection && _connection->Write(bytes);
}

void ScriptedBroker::Disconnect(net::MqttReason reason, std::string_view text) {
  const Lock lock(_mutex);
  Send({Type::Disconnect, Code(reason) + host::MqttBlock(text.empty() ? "" : kReasonString + host::MqttText(text))});
}

void ScriptedBroker::Drop() {
  const Lock lock(_mutex);
  if (_connection) _connection->ShutDown();
}

std::vector<MqttPacket> ScriptedBroker::Packets(Type type) const {
  const Lock lock(_mutex);
  auto packets = _packets;
  std::erase_if(packets, [type](const MqttPacket& packet) { return packet.Type != type; });
  return packets;
}

std::vector<std::string> ScriptedBroker::Transcript() const {
  const Lock lock(_mutex);
  return _transcript;
}

std::vector<std::string> ScriptedBroker::AwaitTranscript(std::size_t lines) const {
  WaitUntil([&] { return Transcript().size() >= lines; });
  return Transcript();
}

void ScriptedBroker::Serve() {
  while (true) {
    const host::MqttSocket connection(accept4(_listener.Descriptor(), nullptr, nullptr, SOCK_CLOEXEC));
    {
      const Lock lock(_mutex);
      if (_closing) return;
      _connection = &connection;
    }
    while (const auto packet = connection.ReadPacket()) Handle(*packet);
    const Lock lock(_mutex);
    _connection = nullptr;
    _transcript.push_back("closed");
  }
}

void ScriptedBroker::Handle(const MqttPacket& packet) {
  const std::string noProperties = host::MqttBlock("");
  const Lock lock(_mutex);
  _packets.push_back(packet);
  BodyReader body{packet.Body};
  if (packet.Type == Type::Connect) {
    _transcript.push_back("CONNECT");
    if (_answers.Connect) Send({Type::ConnAck, char{_answers.SessionPresent} + Code(*_answers.Connect) + noProperties});
  } else if (packet.Type == Type::Subscribe) {
    const auto id = body.Take(2);
    body.SkipProperties();
    _transcript.push_back("SUBSCRIBE " + body.Text());
    if (_answers.Subscribe) Send({Type::SubAck, id + noProperties + Code(*_answers.Subscribe)});
  } else if (packet.Type == Type::Unsubscribe) {
    MqttPacket answer{Type::UnsubAck, body.Take(2) + noProperties};
    body.SkipProperties();
    auto& line = _transcript.emplace_back("UNSUBSCRIBE");
    for (; !body.Rest.empty(); answer.Body += Code(net::MqttReason::Success)) line += " " + body.Text();
    Send(answer);
  } else if (packet.Type == Type::Publish) {
    const auto topic = body.Text();
    const auto id = body.Take((packet.Flags & 0b0110) != 0 ? 2 : 0);
    body.SkipProperties();
    _transcript.push_back("PUBLISH " + topic + " " + std::string(body.Rest));
    if (_answers.Publish && !id.empty()) Send({Type::PubAck, id + Code(*_answers.Publish) + noProperties});
  } else if (packet.Type == Type::Disconnect) {
    _transcript.push_back("DISCONNECT");
  } else if (packet.Type == Type::PingReq) {
    Send({Type::PingResp});
  }
}

void ScriptedBroker::Send(const MqttPacket& packet) {
  if (_connection) _connection->Write(packet.Bytes());
}

}  // namespace quillmoor::test
