#pragma once

#include <chrono>
#include <span>

#include <sys/types.h>

#include "host/studio/mqtt_wire.h"

namespace quillmoor::host {

// The studio's message broker: a mosquitto process on a free loopback port, which lets every login in. The process
// never outlives this object, nor this program, however that ends. Any thread may publish; one thread at a time may
// start and stop it.
class BrokerProcess {
 public:
  // Starts the broker, which has `patience` to become ready.
  explicit BrokerProcess(std::string program = "mosquitto",
                         std::chrono::milliseconds patience = std::chrono::seconds(10));
  BrokerProcess(const BrokerProcess&) = delete;
  ~BrokerProcess() { Kill(); }

  // The same after every restart.
  std::uint16_t Port() const { return _port.Port(); }

  // Returns once the broker listens. Throws a NotFound error when the program is not installed, a Timeout error when
  // it is not ready in time, and a Cancelled error when a signal interrupts the wait.
  void Start();

  // These return once the process has ended.
  void Stop() { End("TERM\n"); }
  void Kill() { End("KILL\n"); }
  void Restart();

  // These publish at QoS 1 and return once the broker has the messages, or with false when it is down. A receiver of
  // topic T hears what is published to "c/T".
  bool PublishText(std::string topic, std::string text) const;
  bool Publish(std::span<const net::MqttMessage> messages) const;

 private:
  // Gives the wait status.
  int End(std::string_view signalLine);

  // Empty once the broker is ready; else why it is not, in a line that ends with the last that it said.
  std::string AwaitReady(const MqttSocket& log);

  const std::string _program;
  const std::chrono::milliseconds _patience;
  const MqttSocket _port = MqttSocket::OnFreePort();  // keeps others off the port while the broker is down
  MqttSocket _lifeline;
  pid_t _keeper = 0;
};

}  // namespace quillmoor::host
