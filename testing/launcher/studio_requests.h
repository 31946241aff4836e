#pragma once

#include <fmt/core.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "launcher/studio.h"

namespace quillmoor::test {

// The whole reply, status line first, to a POST on its own connection.
inline std::string Post(const launcher::Studio& studio, std::string_view path, std::string_view body,
                        std::string_view token = "") {
  const int connection = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{.sin_family = AF_INET, .sin_port = htons(studio.Server.Port())};
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  EXPECT_EQ(connect(connection, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  const auto request = fmt::format(
      "POST {} HTTP/1.1\r\nHost: api.quillmoor.test\r\nAuthorization: Bearer {}\r\nContent-Type: application/json\r\n"
      "Content-Length: {}\r\n\r\n{}",
      path, token, body.size(), body);
  EXPECT_EQ(send(connection, request.data(), request.size(), MSG_NOSIGNAL), std::ssize(request));
  // The server answers, then finds the end of the requests.
  shutdown(connection, SHUT_WR);
  std::string reply;
  char buffer[4096];
  for (ssize_t got; (got = recv(connection, buffer, sizeof buffer, 0)) > 0;) reply.append(buffer, got);
  close(connection);
  return reply;
}

}  // namespace quillmoor::test
