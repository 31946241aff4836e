#include "quillmoor/platform/net/mqtt/broker_relay.h"

#include <array>
#include <fstream>
#include <sstream>

#include <fcntl.h>
#include <fmt/core.h>
#include <gmock/gmock.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include "host/studio/mqtt_wire.h"
#include "quillmoor/platform/base/encoding.h"
#include "testing/platform/wait.h"

namespace quillmoor::net {
namespace {

using host::MqttSocket;

constexpr std::string_view kAnswer = "HTTP/1.1 200 Connection established\r\n\r\n";

std::string Request(std::string_view credentials) {
  return "CONNECT broker:1883 HTTP/1.1\r\nHost: broker\r\nProxy-authorization: Basic " + ToBase64(credentials) +
         "\r\n\r\n";
}

// Whether someone waits to be accepted.
bool IsCalled(const MqttSocket& listener) {
  pollfd polled{listener.Descriptor(), POLLIN, 0};
  return poll(&polled, 1, 0) == 1;
}

// Whether the other side has closed the connection. Takes what it sent before.
bool IsClosed(const MqttSocket& socket) {
  std::array<char, 256> bytes{};
  ssize_t got = 0;
  while ((got = recv(socket.Descriptor(), bytes.data(), bytes.size(), MSG_DONTWAIT)) > 0) continue;
  return got == 0 || (got < 0 && errno != EAGAIN);
}

// How many bytes wait unread in the kernel for the socket of this process that `peer` is connected to.
std::size_t UnreadByPeerOf(const MqttSocket& peer) {
  sockaddr_in far{};
  socklen_t size = sizeof far;
  getpeername(peer.Descriptor(), reinterpret_cast<sockaddr*>(&far), &size);
  const auto near = fmt::format("0100007F:{:04X}", ntohs(far.sin_port));
  const auto remote = fmt::format("0100007F:{:04X}", peer.Port());
  std::ifstream table("/proc/self/net/tcp");
  for (std::string line; std::getline(table, line);) {
    std::istringstream fields(line);
    std::string slot, local, other, state, queues;
    fields >> slot >> local >> other >> state >> queues;  // queues: "<to send>:<unread>" in hexadecimal
    if (local == near && other == remote) return std::stoul(queues.substr(queues.find(':') + 1), nullptr, 16);
  }
  return 0;
}

bool HasBytes(const MqttSocket& socket) {
  pollfd polled{socket.Descriptor(), POLLIN, 0};
  return poll(&polled, 1, 0) == 1;
}

// Uses up the process's descriptors but `left`, under a lower limit, for as long as it lives.
class DescriptorsUsedUp {
 public:
  explicit DescriptorsUsedUp(int left = 0) {
    getrlimit(RLIMIT_NOFILE, &_limit);
    const rlimit lower{std::min<rlim_t>(_limit.rlim_cur, 512), _limit.rlim_max};
    setrlimit(RLIMIT_NOFILE, &lower);
    for (int descriptor = 0; (descriptor = open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;) _used.push_back(descriptor);
    for (; left > 0; --left) Free();
  }
  DescriptorsUsedUp(const DescriptorsUsedUp&) = delete;
  ~DescriptorsUsedUp() {
    while (!_used.empty()) Free();
    setrlimit(RLIMIT_NOFILE, &_limit);
  }

 private:
  void Free() {
    close(_used.back());
    _used.pop_back();
  }

  rlimit _limit{};
  std::vector<int> _used;
};

// The processor time that this process has used, in seconds.
double ProcessorTime() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// A broker's listener and a relay in front of it.
struct RelayToBroker {
  MqttSocket Broker = [] {
    auto broker = MqttSocket::OnFreePort();
    listen(broker.Descriptor(), 4);
    return broker;
  }();
  BrokerRelay Relay{"127.0.0.1", Broker.Port(), 0};
  // "http://relay:<secret>@127.0.0.1:<port>"
  std::string Credentials = Relay.ProxyAddress().substr(7, Relay.ProxyAddress().rfind('@') - 7);
  std::uint16_t Port =
      static_cast<std::uint16_t>(std::stoi(Relay.ProxyAddress().substr(Relay.ProxyAddress().rfind(':') + 1)));

  MqttSocket Passed() const { return MqttSocket(accept4(Broker.Descriptor(), nullptr, nullptr, SOCK_CLOEXEC)); }
};

// The undefined-behaviour sanitizer needs a descriptor to check a type that it has not seen yet, so a relay's thread
// and an error are seen once before the descriptors are used up.
void SeeARelayRunAndFail() {
  const RelayToBroker relay;
  ASSERT_EQ(MqttSocket::ConnectTo(relay.Port).Read(kAnswer.size()), kAnswer);
  (void)test::KindThrownBy([] { throw Error(ErrorKind::Io, "seen"); });
}

TEST(BrokerRelayTest, PassesBytesOnlyForWhoeverGivesTheSecret) {
  const RelayToBroker relay;
  for (const auto& request : {Request("relay:guess"), std::string("CONNECT broker:1883 HTTP/1.1\r\n\r\n")}) {
    const auto intruder = MqttSocket::ConnectTo(relay.Port);
    // Should the relay pass it on, the broker's first connection below tells.
    const timeval patience{.tv_sec = 2};
    setsockopt(intruder.Descriptor(), SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof patience);
    ASSERT_EQ(intruder.Read(kAnswer.size()), kAnswer);
    intruder.Write(request + "intruder");
    EXPECT_EQ(intruder.Read(1), std::nullopt);
  }
  const auto paho = MqttSocket::ConnectTo(relay.Port);
  ASSERT_EQ(paho.Read(kAnswer.size()), kAnswer);
  paho.Write(Request(relay.Credentials) + "hello");

  // The first connection that reaches the broker.
  const auto passed = relay.Passed();
  EXPECT_EQ(passed.Read(5), "hello");
  passed.Write("back");
  EXPECT_EQ(paho.Read(4), "back");
}

TEST(BrokerRelayTest, CallersWithoutTheSecretHoldUpNobody) {
  const struct {
    bool FirstTrickles;
    int Silent;
    bool PahoFirst = false;                                       // with its whole request
    int Times = 1;                                                // a burst races the relay's thread
  } crowds[] = {{true, 3}, {false, 100}, {false, 100, true, 5}};  // the last two more than the relay keeps waiting
  for (const auto& crowd : crowds) {
    for (int time = 0; time < crowd.Times; ++time) {
      const RelayToBroker relay;
      std::optional<MqttSocket> paho;
      const auto call = [&] {
        paho = MqttSocket::ConnectTo(relay.Port);
        paho->Write(Request(relay.Credentials) + "hello");
      };
      if (crowd.PahoFirst) call();
      std::vector<MqttSocket> squatters;
      if (crowd.FirstTrickles) {
        squatters.push_back(MqttSocket::ConnectTo(relay.Port));
        squatters.back().Write("CONNECT broker:1883 HTTP/1.1\r\n");
      }
      for (int silent = 0; silent < crowd.Silent; ++silent) squatters.push_back(MqttSocket::ConnectTo(relay.Port));
      if (!crowd.PahoFirst) call();

      // A byte now and then, more seldom than a read could time out.
      int steps = 0;
      test::WaitUntil([&] { return IsCalled(relay.Broker) || IsClosed(*paho); },
                      [&] {
                        if (crowd.FirstTrickles && ++steps % 500 == 0) squatters.front().Write("X");
                      });
      ASSERT_TRUE(IsCalled(relay.Broker)) << crowd.Silent << (crowd.PahoFirst ? " after Paho" : " before Paho");
      EXPECT_EQ(relay.Passed().Read(5), "hello");
      // One that the relay had yet to accept learns of the end only as it speaks.
      for (const auto& squatter : squatters) {
        squatter.Write("?");
        test::WaitUntil([&] { return IsClosed(squatter); });
      }
    }
  }
}

// One that hangs up is closed at once too, rather than read again and again until its time is up.
TEST(BrokerRelayTest, ACallerThatSaysMoreThanARequestMayHoldIsClosedAtOnce) {
  const RelayToBroker relay;
  const auto paho = MqttSocket::ConnectTo(relay.Port);
  const auto request = Request(relay.Credentials);
  paho.Write(request.substr(0, 10));
  const auto talker = MqttSocket::ConnectTo(relay.Port);
  talker.Write(std::string(8 * 1024 + 1, 'x'));
  test::WaitUntil([&] { return IsClosed(talker); });

  // Had the talker been kept until its time was up, Paho's time, which began first, would have run out by now.
  ASSERT_FALSE(IsClosed(paho));
  paho.Write(request.substr(10) + "hello");
  EXPECT_EQ(relay.Passed().Read(5), "hello");
}

TEST(BrokerRelayTest, HoldsTheBrokerBackWhileTooMuchWaitsForTheGame) {
  const struct {
    std::size_t Messages;
    std::size_t BytesEach;
  } backlogs[] = {{BrokerRelay::kMostWaitingMessages + 1, 1}, {1, BrokerRelay::kMostWaitingBytes + 1}};
  for (const auto& backlog : backlogs) {
    RelayToBroker relay;
    const auto paho = MqttSocket::ConnectTo(relay.Port);
    ASSERT_EQ(paho.Read(kAnswer.size()), kAnswer);
    paho.Write(Request(relay.Credentials));
    const auto broker = relay.Passed();
    std::vector<BrokerRelay::Claim> waiting;
    for (std::size_t message = 0; message < backlog.Messages; ++message)
      waiting.push_back(relay.Relay.Admit(backlog.BytesEach));

    broker.Write("held");
    test::WaitUntil([&] { return UnreadByPeerOf(broker) == 4 || HasBytes(paho); });
    EXPECT_FALSE(HasBytes(paho));
    // The game hears one, and the rest are within the limits again.
    waiting.pop_back();
    EXPECT_EQ(paho.Read(4), "held");
  }
}

TEST(BrokerRelayTest, OutOfDescriptorsTheRelayWaitsForOneWithoutSpinning) {
  SeeARelayRunAndFail();
  const RelayToBroker relay;
  MqttSocket caller(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  {
    const DescriptorsUsedUp usedUp;
    const sockaddr_in address{
        .sin_family = AF_INET, .sin_port = htons(relay.Port), .sin_addr = {htonl(INADDR_LOOPBACK)}};
    ASSERT_EQ(connect(caller.Descriptor(), reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    const auto before = ProcessorTime();
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_LT(ProcessorTime() - before, 0.1);
  }
  caller.Write(Request(relay.Credentials) + "hello");
  EXPECT_EQ(relay.Passed().Read(5), "hello");
}

// A relay that could not be closed would keep its thread and its port for good.
TEST(BrokerRelayTest, ARelayThatCannotBeMadeWholeFailsToBeMade) {
  SeeARelayRunAndFail();
  for (const int left : {0, 1}) {  // for none of its descriptors, or for its port alone
    const DescriptorsUsedUp usedUp(left);
    EXPECT_EQ(test::KindThrownBy([] { BrokerRelay("127.0.0.1", 1883, 0); }), ErrorKind::Io) << left;
  }
}

}  // namespace
}  // namespace quillmoor::net
