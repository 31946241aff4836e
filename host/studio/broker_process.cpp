#include "host/studio/broker_process.h"

#include <array>
#include <cerrno>

#include <fmt/core.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace quillmoor::host {
namespace {

using namespace std::string_literals;

constexpr int kNotInstalled = 127;

// Runs the broker $1 on port $2 until its input names a signal or ends, as it does when this program dies. Only the
// broker keeps the output open, so that ends when the broker does.
constexpr auto kKeeperScript = R"(
PATH=$PATH:/usr/sbin:/usr/local/sbin
command -v "$1" >/dev/null || exit 127
trap '' INT HUP
"$1" -c /dev/fd/3 2>&1 3<<END &
listener $2 127.0.0.1
allow_anonymous true
user root
max_queued_messages 0
set_tcp_nodelay true
log_type error
log_type information
END
exec >&- 2>&-
read -r signal
kill -s "${signal:-KILL}" $!
wait
)";

std::pair<MqttSocket, MqttSocket> SocketPair() {
  int ends[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) throw Error(ErrorKind::Io, "No socket is free.");
  return {MqttSocket(ends[0]), MqttSocket(ends[1])};
}

pid_t SpawnKeeper(const std::string& program, std::uint16_t port, MqttSocket input, MqttSocket output) {
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_adddup2(&files, input.Descriptor(), STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&files, output.Descriptor(), STDOUT_FILENO);
  posix_spawn_file_actions_addclosefrom_np(&files, STDERR_FILENO + 1);
  const auto portText = std::to_string(port);
  const std::array<const char*, 7> arguments{"sh", "-c", kKeeperScript, "sh", program.c_str(), portText.c_str()};
  pid_t keeper = 0;
  const int error = posix_spawn(&keeper, "/bin/sh", &files, nullptr, const_cast<char**>(arguments.data()), environ);
  posix_spawn_file_actions_destroy(&files);
  if (error != 0) throw Error(ErrorKind::Io, fmt::format("The broker could not be started: error {}.", error));
  return keeper;
}

MqttPacket AnonymousConnect() {
  // Version 5, a clean start, no keep-alive, no properties; the broker picks the identifier.
  return {MqttPacketType::Connect, MqttText("MQTT") + "\x05\x02\0\0\0"s + MqttText("")};
}

}  // namespace

BrokerProcess::BrokerProcess(std::string program) : _program(std::move(program)) {
  Start();
}

void BrokerProcess::Start() {
  if (_keeper != 0) return;
  auto [lifeline, input] = SocketPair();
  auto [log, output] = SocketPair();
  _keeper = SpawnKeeper(_program, Port(), std::move(input), std::move(output));
  _lifeline = std::move(lifeline);

  std::string said;
  while (const auto character = log.Read(1)) {
    // Until it has served a client the broker may overlook a request to stop.
    if ((said += *character).ends_with(" running\n") && Publish({})) return;
  }
  if (const int status = End("KILL\n"); WEXITSTATUS(status) == kNotInstalled) {
    throw Error(ErrorKind::NotFound, fmt::format("'{}' was not found. Install the package mosquitto.", _program));
  }
  throw Error(ErrorKind::Io, fmt::format("The broker did not start:\n{}", said));
}

void BrokerProcess::Restart() {
  Stop();
  Start();
}

bool BrokerProcess::PublishText(std::string topic, std::string text) const {
  const net::MqttMessage message{
      .Topic = std::move(topic), .Payload = std::move(text), .Format = net::MqttPayloadFormat::Text};
  return Publish({&message, 1});
}

bool BrokerProcess::Publish(std::span<const net::MqttMessage> messages) const {
  std::string bytes = AnonymousConnect().Bytes();
  for (int sent = 0; auto message : messages) {
    message.Qos = net::MqttQos::AtLeastOnce;
    bytes += PublishPacket(message, sent++ % 0xFFFF + 1).Bytes();
  }
  const auto connection = MqttSocket::ConnectTo(Port());
  if (!connection.Write(bytes)) return false;
  // One answer for the CONNECT and one for each message.
  for (std::size_t answers = 0; answers <= messages.size(); ++answers) {
    const auto answer = connection.ReadPacket();
    if (!answer || answer->Type == MqttPacketType::Disconnect) return false;
  }
  return true;
}

int BrokerProcess::End(std::string_view signalLine) {
  int status = 0;
  if (_keeper == 0) return status;
  _lifeline.Write(signalLine);
  while (waitpid(_keeper, &status, 0) < 0 && errno == EINTR) continue;
  _keeper = 0;
  return status;
}

}  // namespace quillmoor::host
