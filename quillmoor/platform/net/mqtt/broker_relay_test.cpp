#include "quillmoor/platform/net/mqtt/broker_relay.h"

#include <gmock/gmock.h>
#include <sys/socket.h>

#include "host/studio/mqtt_wire.h"
#include "quillmoor/platform/base/encoding.h"

namespace quillmoor::net {
namespace {

using host::MqttSocket;

constexpr std::string_view kAnswer = "HTTP/1.1 200 Connection established\r\n\r\n";

std::string Request(std::string_view credentials) {
  return "CONNECT broker:1883 HTTP/1.1\r\nHost: broker\r\nProxy-authorization: Basic " + ToBase64(credentials) +
         "\r\n\r\n";
}

TEST(BrokerRelayTest, PassesBytesOnlyForWhoeverGivesTheSecret) {
  const auto broker = MqttSocket::OnFreePort();
  listen(broker.Descriptor(), 4);
  const BrokerRelay relay("127.0.0.1", broker.Port(), 0, MqttQos::ExactlyOnce);
  // "http://relay:<secret>@127.0.0.1:<port>"
  const auto& address = relay.ProxyAddress();
  const auto credentials = address.substr(7, address.rfind('@') - 7);
  const auto port = static_cast<std::uint16_t>(std::stoi(address.substr(address.rfind(':') + 1)));

  for (const auto& request : {Request("relay:guess"), std::string("CONNECT broker:1883 HTTP/1.1\r\n\r\n")}) {
    const auto intruder = MqttSocket::ConnectTo(port);
    // Should the relay pass it on, the broker's first connection below tells.
    const timeval patience{.tv_sec = 2};
    setsockopt(intruder.Descriptor(), SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof patience);
    ASSERT_EQ(intruder.Read(kAnswer.size()), kAnswer);
    intruder.Write(request + "intruder");
    EXPECT_EQ(intruder.Read(1), std::nullopt);
  }
  const auto paho = MqttSocket::ConnectTo(port);
  ASSERT_EQ(paho.Read(kAnswer.size()), kAnswer);
  paho.Write(Request(credentials) + "hello");

  // The first connection that reaches the broker.
  const MqttSocket passed(accept4(broker.Descriptor(), nullptr, nullptr, SOCK_CLOEXEC));
  EXPECT_EQ(passed.Read(5), "hello");
  passed.Write("back");
  EXPECT_EQ(paho.Read(4), "back");
}

}  // namespace
}  // namespace quillmoor::net
