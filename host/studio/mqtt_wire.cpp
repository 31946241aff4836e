#include "host/studio/mqtt_wire.h"

#include <cerrno>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace quillmoor::host {
namespace {

constexpr char kPayloadFormat = 0x01;
constexpr char kContentType = 0x03;
constexpr char kSubscriptionId = 0x0B;

std::string TwoBytes(std::size_t value) {
  return {static_cast<char>(value >> 8), static_cast<char>(value)};
}

std::string VariableInteger(std::size_t value) {
  std::string bytes;
  for (; value > 0x7F; value >>= 7) bytes += static_cast<char>(value | 0x80);
  return bytes + static_cast<char>(value);
}

sockaddr_in Loopback(std::uint16_t port) {
  return {.sin_family = AF_INET, .sin_port = htons(port), .sin_addr = {htonl(INADDR_LOOPBACK)}};
}

MqttSocket NewSocket() {
  return MqttSocket(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
}

}  // namespace

std::string MqttPacket::Bytes() const {
  return static_cast<char>(static_cast<int>(Type) << 4 | Flags) + MqttBlock(Body);
}

std::string MqttText(std::string_view text) {
  return TwoBytes(text.size()).append(text);
}

std::string MqttBlock(std::string_view bytes) {
  return VariableInteger(bytes.size()).append(bytes);
}

MqttPacket PublishPacket(const net::MqttMessage& message, std::uint16_t packetId) {
  std::string properties;
  if (message.Format == net::MqttPayloadFormat::Text) properties += {kPayloadFormat, 1};
  if (message.ContentType) properties += kContentType + MqttText(*message.ContentType);
  for (const auto id : message.SubscriptionIds) properties += kSubscriptionId + VariableInteger(id);
  const auto qos = static_cast<int>(message.Qos);
  return {MqttPacketType::Publish,
          MqttText(message.Topic) + (qos > 0 ? TwoBytes(packetId) : "") + MqttBlock(properties) + message.Payload,
          static_cast<std::uint8_t>(qos << 1)};
}

MqttSocket& MqttSocket::operator=(MqttSocket&& other) noexcept {
  const MqttSocket previous(std::exchange(_descriptor, std::exchange(other._descriptor, -1)));
  return *this;
}

MqttSocket::~MqttSocket() {
  if (_descriptor >= 0) close(_descriptor);
}

MqttSocket MqttSocket::OnFreePort() {
  auto bound = NewSocket();
  const auto address = Loopback(0);
  if (bind(bound._descriptor, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    throw Error(ErrorKind::Io, "No loopback port is free.");
  }
  // Only now, so that the port is not one that another such socket holds.
  const int on = 1;
  setsockopt(bound._descriptor, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  return bound;
}

MqttSocket MqttSocket::ConnectTo(std::uint16_t port) {
  auto connected = NewSocket();
  const auto address = Loopback(port);
  if (connect(connected._descriptor, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
    return MqttSocket();
  return connected;
}

std::uint16_t MqttSocket::Port() const {
  sockaddr_in address{};
  socklen_t size = sizeof address;
  getsockname(_descriptor, reinterpret_cast<sockaddr*>(&address), &size);
  return ntohs(address.sin_port);
}

bool MqttSocket::Write(std::string_view bytes) const {
  while (!bytes.empty()) {
    const auto sent = send(_descriptor, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (sent < 0 && errno != EINTR) return false;
    if (sent > 0) bytes.remove_prefix(sent);
  }
  return true;
}

std::optional<std::string> MqttSocket::Read(std::size_t count) const {
  std::string bytes(count, '\0');
  for (std::size_t filled = 0; filled < count;) {
    const auto got = recv(_descriptor, bytes.data() + filled, count - filled, 0);
    if (got == 0 || (got < 0 && errno != EINTR)) return {};
    if (got > 0) filled += got;
  }
  return bytes;
}

std::optional<MqttPacket> MqttSocket::ReadPacket() const {
  const auto first = Read(1);
  if (!first) return {};
  std::size_t length = 0;
  for (int shift = 0; shift < 28; shift += 7) {
    const auto digit = Read(1);
    if (!digit) return {};
    length |= static_cast<std::size_t>(digit->front() & 0x7F) << shift;
    if ((digit->front() & 0x80) == 0) break;
  }
  auto body = Read(length);
  if (!body) return {};
  const auto header = static_cast<std::uint8_t>(first->front());
  return MqttPacket{static_cast<MqttPacketType>(header >> 4), std::move(*body),
                    static_cast<std::uint8_t>(header & 0x0F)};
}

void MqttSocket::ShutDown() const {
  shutdown(_descriptor, SHUT_RDWR);
}

}  // namespace quillmoor::host
