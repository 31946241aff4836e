#include "quillmoor/platform/net/mqtt/broker_relay.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <deque>
#include <filesystem>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <fmt/core.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include "quillmoor/platform/base/encoding.h"
#include "quillmoor/platform/base/mutex.h"
#include "quillmoor/platform/base/random.h"
#include "quillmoor/platform/base/text.h"
#include "quillmoor/platform/net/mqtt/packet_reader.h"

namespace quillmoor::net {
namespace {

constexpr std::string_view kUser = "relay";
constexpr std::size_t kBufferSize = 64 * 1024;
constexpr std::size_t kLongestRequest = 8 * 1024;
constexpr std::string_view kRequestEnd = "\r\n\r\n";
// Whoever connects to the proxy port has this long to give the whole request. Real time: it guards the process's
// descriptors, not the app's clock.
constexpr auto kRequestTime = std::chrono::seconds(5);
// Callers beyond this many push out the one that came first, so that no number of them can use the process's
// descriptors up.
constexpr std::size_t kMostCallers = 64;
// Out of descriptors with no caller to push out, the relay looks at its port again after this long.
constexpr auto kOutOfDescriptorsPause = std::chrono::milliseconds(100);
constexpr int kBacklog = 128;
constexpr std::string_view kAnswer = "HTTP/1.1 200 Connection established\r\n\r\n";
constexpr std::int64_t kNever = std::numeric_limits<std::int64_t>::min();

class Descriptor {
 public:
  explicit Descriptor(int descriptor = -1) : _descriptor(descriptor) {}
  Descriptor(Descriptor&& other) noexcept : _descriptor(std::exchange(other._descriptor, -1)) {}
  Descriptor& operator=(Descriptor&& other) noexcept {
    std::swap(_descriptor, other._descriptor);
    return *this;
  }
  ~Descriptor() {
    if (_descriptor < 0) return;
    shutdown(_descriptor, SHUT_RDWR);
    close(_descriptor);
  }

  int Get() const { return _descriptor; }
  explicit operator bool() const { return _descriptor >= 0; }

 private:
  int _descriptor;
};

void SetUpStream(int socket) {
  const int on = 1;
  setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  fcntl(socket, F_SETFL, fcntl(socket, F_GETFL) | O_NONBLOCK);
}

Descriptor ListenOnLoopback() {
  Descriptor listener(socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
  const sockaddr_in address{.sin_family = AF_INET, .sin_port = 0, .sin_addr = {htonl(INADDR_LOOPBACK)}};
  if (bind(listener.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
      listen(listener.Get(), kBacklog) != 0) {
    throw Error(ErrorKind::Io, fmt::format("The MQTT relay cannot listen: {}", std::strerror(errno)));
  }
  return listener;
}

std::uint16_t PortOf(const Descriptor& socket) {
  sockaddr_in address{};
  socklen_t size = sizeof address;
  getsockname(socket.Get(), reinterpret_cast<sockaddr*>(&address), &size);
  return ntohs(address.sin_port);
}

// Bytes on their way from one socket to the other.
struct Flow {
  int From = -1;
  int To = -1;
  std::vector<char> Bytes = std::vector<char>(kBufferSize);
  std::size_t Begin = 0;
  std::size_t End = 0;

  bool HasRoom() const { return End < Bytes.size(); }
  bool HasBytes() const { return Begin < End; }

  // Gives the bytes read, or nothing once the connection has ended.
  std::optional<std::string_view> Fill() {
    const auto got = recv(From, Bytes.data() + End, Bytes.size() - End, MSG_DONTWAIT);
    if (got < 0 && (errno == EAGAIN || errno == EINTR)) return std::string_view();
    if (got <= 0) return {};
    End += got;
    return std::string_view(Bytes.data() + End - got, got);
  }

  // Gives false once the connection has ended.
  bool Drain() {
    while (HasBytes()) {
      const auto sent = send(To, Bytes.data() + Begin, End - Begin, MSG_DONTWAIT | MSG_NOSIGNAL);
      if (sent < 0) return errno == EAGAIN || errno == EINTR;
      Begin += sent;
    }
    Begin = End = 0;
    return true;
  }

  short ReadEvents() const { return HasRoom() ? POLLIN : 0; }
  short WriteEvents() const { return HasBytes() ? POLLOUT : 0; }
};

// A socket's own address and its peer's, as they stand.
std::optional<std::pair<std::string, std::string>> EndsOf(int socket) {
  sockaddr_storage near{}, far{};
  socklen_t nearSize = sizeof near, farSize = sizeof far;
  if (getsockname(socket, reinterpret_cast<sockaddr*>(&near), &nearSize) != 0 ||
      getpeername(socket, reinterpret_cast<sockaddr*>(&far), &farSize) != 0)
    return {};
  return std::pair{std::string(reinterpret_cast<const char*>(&near), nearSize),
                   std::string(reinterpret_cast<const char*>(&far), farSize)};
}

// What the valve holds back must not wait in the kernel instead: the buffers of both ends on the loopback grow to
// megabytes, and Paho reads whatever is there, whatever the game's backlog. So both get the relay's own size. Paho's
// socket is in this process: it is the one whose ends are those of the relay's socket the other way round.
void NarrowBuffersToPaho(int relaySide) {
  const int size = kBufferSize;
  setsockopt(relaySide, SOL_SOCKET, SO_SNDBUF, &size, sizeof size);
  const auto relayEnds = EndsOf(relaySide);
  if (!relayEnds) return;
  const std::pair pahoEnds{relayEnds->second, relayEnds->first};
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", error)) {
    const int descriptor = std::atoi(entry.path().filename().c_str());
    if (descriptor != relaySide && EndsOf(descriptor) == pahoEnds) {
      setsockopt(descriptor, SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
      return;
    }
  }
}

// A socket that nothing is waited for is left out, or its hang-up would wake the poll again and again.
pollfd Polled(int socket, int events) {
  return {events == 0 ? -1 : socket, static_cast<short>(events), 0};
}

bool CanRead(const pollfd& polled) {
  return polled.revents & (POLLIN | POLLHUP | POLLERR);
}

// Someone who has connected to the proxy port and not yet given a whole request.
struct Caller {
  Descriptor Socket;
  std::string Request;
  std::chrono::steady_clock::time_point Deadline;
};

// Gives the request's head once it is whole, the empty text while it is not, and nothing once the caller can no
// longer give one: it has hung up, or sent more than a request may hold.
std::optional<std::string_view> ReadMore(Caller& caller) {
  auto& request = caller.Request;
  const auto had = request.size();
  request.resize(kLongestRequest);
  const auto got = recv(caller.Socket.Get(), request.data() + had, request.size() - had, MSG_DONTWAIT);
  request.resize(had + std::max<ssize_t>(got, 0));
  if (got == 0 || (got < 0 && errno != EAGAIN && errno != EINTR)) return {};
  if (const auto end = request.find(kRequestEnd); end != std::string::npos)
    return std::string_view(request).substr(0, end);
  return request.size() < kLongestRequest ? std::optional(std::string_view()) : std::nullopt;
}

using SteadyTime = std::chrono::steady_clock::time_point;

// The poll's time-out for whichever comes first, or for ever.
int MillisecondsTo(std::optional<SteadyTime> first, std::optional<SteadyTime> second) {
  const auto at = first && second ? std::min(*first, *second) : first ? first : second;
  if (!at) return -1;
  const auto left = *at - std::chrono::steady_clock::now();
  return static_cast<int>(std::max<std::int64_t>(0, std::chrono::ceil<std::chrono::milliseconds>(left).count()));
}

}  // namespace

struct BrokerRelay::State {
  State(std::string host, std::uint16_t port, std::uint32_t maximumPacketSize, std::string secret)
      : Host(std::move(host)),
        Port(port),
        MaximumPacketSize(maximumPacketSize),
        Secret(std::move(secret)),
        Authorization("Basic " + ToBase64(fmt::format("{}:{}", kUser, Secret))) {
    // Without it the relay could not be closed, and its thread and port would stay.
    if (!Wake) throw Error(ErrorKind::Io, fmt::format("The MQTT relay cannot be made: {}", std::strerror(errno)));
  }

  void Run() {
    std::string early;  // what Paho sent after its request
    auto paho = AcceptPaho(early);
    Listener = Descriptor();
    if (!paho) return;
    auto broker = ConnectToBroker();
    if (!broker) return;
    SetUpStream(paho.Get());
    NarrowBuffersToPaho(paho.Get());
    SetUpStream(broker.Get());
    Pass(paho.Get(), broker.Get(), early);
  }

  void Signal() const {
    const std::uint64_t one = 1;
    (void)!write(Wake.Get(), &one, sizeof one);
  }

  // Takes the wake-ups so far, and gives whether the relay is closed: any other wake-up only asks it to look again.
  bool WokenToClose() const {
    std::uint64_t count = 0;
    (void)!read(Wake.Get(), &count, sizeof count);
    return Closed;
  }

  // Gives false once the relay is closed.
  bool WaitFor(int socket, short events) const {
    std::array<pollfd, 2> polled{{{socket, events, 0}, {Wake.Get(), POLLIN, 0}}};
    while (!Closed) {
      const int ready = poll(polled.data(), polled.size(), -1);
      if (ready < 0 && errno == EINTR) continue;
      if (ready > 0 && polled[1].revents == 0) return polled[0].revents != 0;
      if (ready < 0 || WokenToClose()) return false;
    }
    return false;
  }

  // Counts a message that the game has yet to hear, or one that it has heard, and holds the broker back or lets it go
  // on as the backlog crosses its limit.
  void ChangeBacklog(bool heard, std::size_t bytes) {
    bool over = false;
    {
      const Lock lock(BacklogMutex);
      heard ? (--WaitingMessages, WaitingBytes -= bytes) : (++WaitingMessages, WaitingBytes += bytes);
      over = WaitingMessages > kMostWaitingMessages || WaitingBytes > kMostWaitingBytes;
      if (over == Holding.load()) return;
      Holding.store(over);
    }
    if (over) return;
    // The broker's silence while it was held back was the game's doing.
    LastPacketAt.store(Clock::Now().count(), std::memory_order_relaxed);
    Signal();
  }

  // Paho waits a quarter of a second for an answer that is not there when it asks, so every caller is answered at
  // once (`PahoConnection::Connect` says what that costs on a busy machine). Callers are read side by side, so that
  // one that trickles or keeps silent holds up nobody: the first to show the secret is Paho. Any other that has given
  // its whole request, said more than a request may hold, or hung up is closed at once. Nothing passes to the broker
  // before Paho.
  Descriptor AcceptPaho(std::string& early) {
    std::deque<Caller> callers;
    std::vector<pollfd> polled;
    std::optional<SteadyTime> listenAgainAt;  // while out of descriptors
    while (!Closed) {
      if (listenAgainAt && *listenAgainAt <= std::chrono::steady_clock::now()) listenAgainAt.reset();
      polled.assign({{listenAgainAt ? -1 : Listener.Get(), POLLIN, 0}, {Wake.Get(), POLLIN, 0}});
      for (const auto& caller : callers) polled.push_back({caller.Socket.Get(), POLLIN, 0});
      const auto firstDeadline = callers.empty() ? std::nullopt : std::optional(callers.front().Deadline);
      if (poll(polled.data(), polled.size(), MillisecondsTo(firstDeadline, listenAgainAt)) < 0 && errno != EINTR) break;
      if (polled[1].revents && WokenToClose()) break;
      for (std::size_t index = 0; index < callers.size(); ++index) {
        if (polled[index + 2].revents == 0) continue;
        if (auto paho = Hear(callers[index], early)) return paho;
      }
      const auto now = std::chrono::steady_clock::now();
      std::erase_if(callers, [&](const Caller& caller) { return !caller.Socket || caller.Deadline <= now; });
      if (polled[0].revents == 0) continue;
      if (auto paho = AcceptAll(callers, early, listenAgainAt)) return paho;
    }
    return Descriptor();
  }

  // Accepts every connection that waits, answers each at once, and reads what it has sent already. The callers stay
  // in the order they came, and one is read once more before it is pushed out, so that no crowd of new callers pushes
  // out one whose request is there. Gives Paho's socket once it is found.
  Descriptor AcceptAll(std::deque<Caller>& callers, std::string& early, std::optional<SteadyTime>& listenAgainAt) {
    while (true) {
      Descriptor accepted(accept4(Listener.Get(), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC));
      if (!accepted && errno == ECONNABORTED) continue;
      const bool outOfDescriptors = !accepted && (errno == EMFILE || errno == ENFILE);
      // Out of descriptors, the first caller makes room; with none to push out, the port waits, or it would wake the
      // poll again and again.
      if (outOfDescriptors && callers.empty())
        listenAgainAt = std::chrono::steady_clock::now() + kOutOfDescriptorsPause;
      if (outOfDescriptors && !callers.empty()) {
        if (auto paho = PushOutFirst(callers, early)) return paho;
        continue;
      }
      if (!accepted) return Descriptor();
      if (send(accepted.Get(), kAnswer.data(), kAnswer.size(), MSG_NOSIGNAL) != ssize_t(kAnswer.size())) continue;
      Caller caller{std::move(accepted), {}, std::chrono::steady_clock::now() + kRequestTime};
      if (auto paho = Hear(caller, early)) return paho;
      if (!caller.Socket) continue;
      if (callers.size() == kMostCallers) {
        if (auto paho = PushOutFirst(callers, early)) return paho;
      }
      callers.push_back(std::move(caller));
    }
  }

  Descriptor PushOutFirst(std::deque<Caller>& callers, std::string& early) {
    auto paho = Hear(callers.front(), early);
    callers.pop_front();
    return paho;
  }

  // Reads what the caller has sent. Gives its socket if it is Paho, and closes it if it can no longer be: it has
  // hung up, said more than a request may hold, or given a whole request without the secret.
  Descriptor Hear(Caller& caller, std::string& early) {
    const auto request = ReadMore(caller);
    if (request && request->empty()) return Descriptor();
    if (request && IsAuthorized(*request)) {
      early = caller.Request.substr(request->size() + kRequestEnd.size());
      PahoGaveTheSecret = true;
      return std::move(caller.Socket);
    }
    caller.Socket = Descriptor();
    return Descriptor();
  }

  // `head` is the request without its blank line.
  bool IsAuthorized(std::string_view head) const {
    constexpr std::string_view kHeader = "proxy-authorization:";
    for (const auto& line : Split(head, '\n')) {
      if (line.size() > kHeader.size() && EqualsIgnoreCase(std::string_view(line).substr(0, kHeader.size()), kHeader))
        return Trim(std::string_view(line).substr(kHeader.size())) == Authorization;
    }
    return false;
  }

  Descriptor ConnectToBroker() const {
    addrinfo hints{.ai_flags = AI_ADDRCONFIG, .ai_family = AF_UNSPEC, .ai_socktype = SOCK_STREAM};
    addrinfo* found = nullptr;
    if (getaddrinfo(Host.c_str(), std::to_string(Port).c_str(), &hints, &found) != 0) return Descriptor();
    const ScopeExit release([&] { freeaddrinfo(found); });
    for (auto* address = found; address && !Closed; address = address->ai_next) {
      Descriptor broker(socket(address->ai_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
      if (broker && HasConnected(broker.Get(), *address)) return broker;
    }
    return Descriptor();
  }

  bool HasConnected(int socket, const addrinfo& address) const {
    if (connect(socket, address.ai_addr, address.ai_addrlen) == 0) return true;
    if (errno != EINPROGRESS || !WaitFor(socket, POLLOUT)) return false;
    int error = 0;
    socklen_t size = sizeof error;
    return getsockopt(socket, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0;
  }

  // Until either side ends, the relay is closed, or the broker breaks the protocol.
  void Pass(int paho, int broker, std::string_view early) {
    PacketReader reader(MaximumPacketSize, MaximumQos, LastPacketAt);
    Flow down{.From = broker, .To = paho};
    Flow up{.From = paho, .To = broker};
    up.End = early.copy(up.Bytes.data(), up.Bytes.size());
    while (!Closed) {
      std::array polled{Polled(paho, up.ReadEvents() | down.WriteEvents()),
                        Polled(broker, (Holding ? 0 : down.ReadEvents()) | up.WriteEvents()),
                        pollfd{Wake.Get(), POLLIN, 0}};
      if (poll(polled.data(), polled.size(), -1) < 0 && errno != EINTR) return;
      if (polled[2].revents && WokenToClose()) return PassesLast ? PassLast(up) : void();
      // Looked at again: the game may have fallen behind while the relay waited.
      if (CanRead(polled[1]) && down.HasRoom() && !Holding) {
        const auto bytes = down.Fill();
        if (!bytes) return;
        if (auto breach = reader.Read(*bytes)) return Breach.Set(std::move(breach));
      }
      if (CanRead(polled[0]) && up.HasRoom() && !up.Fill()) return;
      if (!down.Drain() || !up.Drain()) return;
    }
    if (PassesLast) PassLast(up);
  }

  // A DISCONNECT that Paho has written just before the close.
  static void PassLast(Flow& up) {
    while (up.Drain() && up.HasRoom()) {
      const auto bytes = up.Fill();
      if (!bytes || bytes->empty()) break;
    }
    up.Drain();
  }

  const std::string Host;
  const std::uint16_t Port;
  const std::uint32_t MaximumPacketSize;
  const std::string Secret;
  const std::string Authorization;
  Descriptor Listener = ListenOnLoopback();
  const Descriptor Wake{eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)};
  std::atomic<bool> Closed = false;
  std::atomic<bool> PassesLast = false;
  std::atomic<bool> PahoGaveTheSecret = false;
  std::atomic<int> MaximumQos = static_cast<int>(MqttQos::AtMostOnce);
  std::atomic<std::int64_t> LastPacketAt = kNever;
  Guarded<std::optional<BrokerBreach>> Breach;
  Mutex BacklogMutex;
  std::size_t WaitingMessages QM_GUARDED_BY(BacklogMutex) = 0;
  std::size_t WaitingBytes QM_GUARDED_BY(BacklogMutex) = 0;
  std::atomic<bool> Holding = false;
};

BrokerRelay::Claim::Claim(std::shared_ptr<State> state, std::size_t bytes) : _state(std::move(state)), _bytes(bytes) {
  _state->ChangeBacklog(false, _bytes);
}

BrokerRelay::Claim::~Claim() {
  if (_state) _state->ChangeBacklog(true, _bytes);
}

BrokerRelay::BrokerRelay(std::string host, std::uint16_t port, std::uint32_t maximumPacketSize)
    : _state(std::make_shared<State>(std::move(host), port, maximumPacketSize, ToLowerHex(RandomBytes(16)))),
      _proxyAddress(fmt::format("http://{}:{}@127.0.0.1:{}", kUser, _state->Secret, PortOf(_state->Listener))) {
  std::thread([state = _state] { state->Run(); }).detach();
}

std::optional<Duration> BrokerRelay::LastPacketAt() const {
  if (_state->Holding.load()) return Clock::Now();
  const auto at = _state->LastPacketAt.load(std::memory_order_relaxed);
  return at == kNever ? std::nullopt : std::optional(Duration(at));
}

bool BrokerRelay::PahoGaveTheSecret() const {
  return _state->PahoGaveTheSecret.load();
}

std::optional<BrokerBreach> BrokerRelay::Breach() const {
  return _state->Breach.Get();
}

void BrokerRelay::AllowQos(MqttQos qos) {
  auto& allowed = _state->MaximumQos;
  for (auto was = allowed.load(); was < static_cast<int>(qos) && !allowed.compare_exchange_weak(was, int(qos));)
    continue;
}

BrokerRelay::Claim BrokerRelay::Admit(std::size_t bytes) {
  return Claim(_state, bytes);
}

void BrokerRelay::Close(bool passWhatPahoWrote) {
  if (_state->Closed.load()) return;
  _state->PassesLast.store(passWhatPahoWrote);
  if (!_state->Closed.exchange(true)) _state->Signal();
}

}  // namespace quillmoor::net
