#include "host/studio/broker_process.h"

#include <array>
#include <cerrno>

#include <fmt/core.h>
#include <poll.h>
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

constexpr std::string_view kNotReady = "The broker was not ready";

// The last line that the broker said, if it said any.
std::string Quoted(std::string_view said) {
  while (said.ends_with('\n')) said.remove_suffix(1);
  if (said.empty()) return ".";
  return fmt::format("; it last said \"{}\".", said.substr(said.rfind('\n') + 1));
}

MqttPacket AnonymousConnect() {
  // Version 5, a clean start, no keep-alive, no properties; the broker picks the identifier.
  return {MqttPacketType::Connect, MqttText("MQTT") + "\x05\x02\0\0\0"s + MqttText("")};
}

}  // namespace

BrokerProcess::BrokerProcess(std::string program, std::chrono::milliseconds patience)
    : _program(std::move(program)), _patience(patience) {
  Start();
}

void BrokerProcess::Start() {
  if (_keeper != 0) return;
  auto [lifeline, input] = SocketPair();
  auto [log, output] = SocketPair();
  _keeper = SpawnKeeper(_program, Port(), std::move(input), std::move(output));
  _lifeline = std::move(lifeline);

  const auto said = AwaitReady(log);
  if (said.empty()) return;
  if (const int status = End("KILL\n"); WIFEXITED(status) && WEXITSTATUS(status) == kNotInstalled) {
    throw Error(ErrorKind::NotFound, fmt::format("'{}' was not found. Install the package mosquitto.", _program));
  }
  throw Error(said.starts_with(kNotReady) ? ErrorKind::Timeout : ErrorKind::Io, said);
}

std::string BrokerProcess::AwaitReady(const MqttSocket& log) {
  const auto deadline = std::chrono::steady_clock::now() + _patience;
  std::string said;
  for (;;) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    pollfd readable{.fd = log.Descriptor(), .events = POLLIN};
    const int ready = poll(&readable, 1, static_cast<int>(std::max(left.count(), std::int64_t{0})));
    if (ready < 0 && errno == EINTR) throw Error(ErrorKind::Cancelled, "Interrupted while the broker was starting.");
    if (ready == 0) return fmt::format("{} within {} s{}", kNotReady, _patience.count() / 1000.0, Quoted(said));
    const auto character = log.Read(1);
    if (!character) return fmt::format("The broker ended before it was ready{}", Quoted(said));
    // Until it has served a client the broker may overlook a request to stop.
    if ((said += *character).ends_with(" running\n") && Publish({})) return "";
  }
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
