#pragma once

#include <thread>
#include <vector>

#include "host/studio/mqtt_wire.h"
#include "quillmoor/platform/base/mutex.h"

namespace quillmoor::test {

// A broker for what a real one will not do on demand. It serves one connection at a time on a free loopback port,
// records what it is sent, and routes nothing. Any thread may call it.
class ScriptedBroker {
 public:
  // The reason that packets of each type are answered with. An absent one withholds the answer.
  struct Answers {
    std::optional<net::MqttReason> Connect = net::MqttReason::Success;
    std::optional<net::MqttReason> Subscribe = net::MqttReason::Success;
    std::optional<net::MqttReason> Publish = net::MqttReason::Success;
    bool SessionPresent = false;
  };

  ScriptedBroker();
  ~ScriptedBroker();

  std::uint16_t Port() const { return _listener.Port(); }

  // Holds for every packet that has not been recorded yet.
  void Answer(Answers answers);

  // These act on the current connection.
  void Deliver(const net::MqttMessage& message);
  // Bytes as they stand, which need not make whole packets.
  bool Write(std::string_view bytes);
  void Disconnect(net::MqttReason reason, std::string_view text = {});
  void Drop();

  std::vector<host::MqttPacket> Packets(host::MqttPacketType type) const;

  // "CONNECT", "SUBSCRIBE <filter>", "UNSUBSCRIBE <filter>...", "PUBLISH <topic> <payload>", "DISCONNECT", and
  // "closed" for the end of a connection.
  std::vector<std::string> Transcript() const;

  // Waits until the transcript has that many lines, and gives it.
  std::vector<std::string> AwaitTranscript(std::size_t lines) const;

 private:
  void Serve();
  void Handle(const host::MqttPacket& packet);
  void Send(const host::MqttPacket& packet) QM_REQUIRES(_mutex);

  const host::MqttSocket _listener = host::MqttSocket::OnFreePort();
  mutable Mutex _mutex;
  Answers _answers QM_GUARDED_BY(_mutex);
  const host::MqttSocket* _connection QM_GUARDED_BY(_mutex) = nullptr;
  bool _closing QM_GUARDED_BY(_mutex) = false;
  std::vector<host::MqttPacket> _packets QM_GUARDED_BY(_mutex);
  std::vector<std::string> _transcript QM_GUARDED_BY(_mutex);
  std::thread _thread;
};

}  // namespace quillmoor::test
