#include "host/studio/loopback_listener.h"

#include <csignal>
#include <cstring>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include "quillmoor/platform/base/error.h"
#include "quillmoor/platform/base/log.h"

namespace quillmoor::host {

struct LoopbackListener::Connection {
  Connection(int socket, const std::function<void(int)>& serve)
      : Socket(socket), Thread([this, &serve] {
          LogFailureOf([&] { serve(Socket); });
          shutdown(Socket, SHUT_RDWR);
          Ended = true;
        }) {}

  ~Connection() {
    Thread.join();
    close(Socket);
  }

  const int Socket;
  std::atomic<bool> Ended = false;
  std::thread Thread;
};

LoopbackListener::LoopbackListener(std::function<void(int)> serve)
    : _serve(std::move(serve)), _socket(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
  // Writing to a client that has left must fail, not end the process.
  std::signal(SIGPIPE, SIG_IGN);

  sockaddr_in address{.sin_family = AF_INET, .sin_addr = {htonl(INADDR_LOOPBACK)}};
  auto* const generic = reinterpret_cast<sockaddr*>(&address);
  socklen_t length = sizeof address;
  const int on = 1;
  if (setsockopt(_socket, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on) != 0 || bind(_socket, generic, length) != 0 ||
      listen(_socket, SOMAXCONN) != 0 || getsockname(_socket, generic, &length) != 0) {
    const std::string reason = std::strerror(errno);
    close(_socket);
    throw Error(ErrorKind::Io, "No loopback port to listen on: " + reason);
  }
  _port = ntohs(address.sin_port);
  _accepting = std::thread([this] { AcceptUntilClosed(); });
}

LoopbackListener::~LoopbackListener() {
  Close();
  _connections.clear();
  close(_socket);
}

void LoopbackListener::Close() {
  std::call_once(_closed, [this] {
    shutdown(_socket, SHUT_RDWR);
    _accepting.join();
    for (const auto& connection : _connections) shutdown(connection.Socket, SHUT_RDWR);
  });
}

void LoopbackListener::AcceptUntilClosed() {
  while (true) {
    const int socket = accept4(_socket, nullptr, nullptr, SOCK_CLOEXEC);
    if (socket < 0 && errno == EINVAL) return;
    _connections.remove_if([](const Connection& connection) { return connection.Ended.load(); });
    if (socket < 0) continue;
    ++_accepted;
    _connections.emplace_back(socket, _serve);
  }
}

}  // namespace quillmoor::host
