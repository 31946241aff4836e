/*
 * Relays connections to a loopback server and slows down only the replies. Each connection has a
 * thread that pumps requests through at full speed, while Relay reads replies in pieces of up to
 * 25 bytes and waits for a turn before passing each on. All connections share one Turns, which is
 * what makes the rate a total for the link.
 */
#include "testing/platform/slow_link.h"

#include <thread>

#include <fmt/core.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "quillmoor/platform/base/error.h"

namespace quillmoor::test {
namespace {

// What one connection is sent in its turn.
constexpr std::size_t kTurnBytes = 25;

int ConnectTo(std::uint16_t port) {
  const int server = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{.sin_family = AF_INET, .sin_port = htons(port), .sin_addr = {htonl(INADDR_LOOPBACK)}};
  if (connect(server, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) return server;
  close(server);
  throw Error(ErrorKind::Io, "The link found no server to connect to");
}

// A socket may take fewer bytes than offered, so this goes on from where the last write stopped.
bool WriteAll(int socket, const char* bytes, std::size_t length) {
  for (ssize_t written = 0; length > 0; bytes += written, length -= written) {
    written = write(socket, bytes, length);
    if (written <= 0) return false;
  }
  return true;
}

// Until either side ends; then ends the other direction too.
void Pump(int from, int to) {
  char bytes[64 * 1024];
  for (ssize_t count; (count = read(from, bytes, sizeof bytes)) > 0 && WriteAll(to, bytes, count);) {
  }
  shutdown(to, SHUT_RDWR);
  shutdown(from, SHUT_RDWR);
}

}  // namespace

// The gap is the time that one full turn takes: at 1000 bytes a second, 25 bytes take 25 ms. A
// shorter piece costs the same gap. The rate must not be zero, as it is the divisor.
SlowLink::Turns::Turns(std::size_t bytesPerSecond)
    : _gap(std::chrono::duration_cast<Clock::duration>(std::chrono::nanoseconds(std::chrono::seconds(1)) * kTurnBytes /
                                                       bytesPerSecond)) {}

bool SlowLink::Turns::Wait() {
  std::unique_lock lock(_mutex);
  // Tickets keep the order of asking. A connection draws its next one only after sending its
  // piece, so it queues behind those already waiting.
  const auto ticket = _nextTicket++;
  _turn.wait(lock, [&] { return _stopped || _serving == ticket; });
  // The link stays idle while nobody asks, and lends no bytes from then.
  _nextSend = std::max(_nextSend, Clock::now());
  // Waiting releases the mutex, so others can draw tickets meanwhile. Their notifications may wake
  // this thread early, hence the loop until the time has come or the link stops.
  while (!_stopped && _turn.wait_until(lock, _nextSend) != std::cv_status::timeout) {
  }
  _nextSend += _gap;
  ++_serving;
  _turn.notify_all();
  return !_stopped;
}

void SlowLink::Turns::Stop() {
  const std::lock_guard lock(_mutex);
  _stopped = true;
  _turn.notify_all();
}

// The listener is built last, so the port and the turns exist before a client can reach Relay.
SlowLink::SlowLink(std::uint16_t serverPort, std::size_t bytesPerSecond)
    : _serverPort(serverPort), _turns(bytesPerSecond), _listener([this](int client) { Relay(client); }) {}

SlowLink::~SlowLink() {
  // Stopping first wakes the relays that wait for a turn, and they leave their loops instead of
  // sitting out the delay.
  _turns.Stop();
  _listener.Close();
}

std::string SlowLink::Url(std::string_view path) const {
  return fmt::format("http://127.0.0.1:{}{}", _listener.Port(), path);
}

void SlowLink::Relay(int client) {
  const int server = ConnectTo(_serverPort);
  std::thread requests([&] { Pump(client, server); });
  char bytes[kTurnBytes];
  for (ssize_t count;
       (count = read(server, bytes, sizeof bytes)) > 0 && _turns.Wait() && WriteAll(client, bytes, count);) {
  }
  // The shutdowns end a read in which the request thread may be blocked, so that it can be joined.
  // The server socket is closed only after that, when no thread uses its descriptor any more.
  shutdown(client, SHUT_RDWR);
  shutdown(server, SHUT_RDWR);
  requests.join();
  close(server);
}

}  // namespace quillmoor::test
