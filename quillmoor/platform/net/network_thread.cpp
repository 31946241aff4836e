#include "quillmoor/platform/net/network_thread.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <deque>
#include <map>
#include <thread>
#include <unordered_map>

#include <curl/curl.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include "quillmoor/platform/base/app_static.h"
#include "quillmoor/platform/net/certificate_verifier.h"
#include "quillmoor/platform/net/curl_request.h"
#include "quillmoor/platform/net/delivery_round.h"
#include "quillmoor/platform/net/http_transfer.h"

namespace quillmoor::net {
namespace {

constexpr long kMostKeptConnections = 128;

// Past this, a host's requests wait for one of its connections to be free, so that a batch of thousands of files does
// not take a descriptor each. File downloads take at most the lesser number, which leaves the rest to every other
// request: a slow content host holds up no service call.
constexpr int kMostConnectionsPerHost = 16;
constexpr int kMostDownloadsPerHost = 12;
constexpr int kLongestWaitMs = 60'000;

// Hosts with no request running are kept for their next request, up to this many.
constexpr std::size_t kMostKnownHosts = 64;

// How long the next reply of a round may wait for a handler that is slow or blocks, before another worker takes it.
constexpr auto kLongestHeldReply = std::chrono::milliseconds(1);

std::unique_ptr<CURLM, decltype(&curl_multi_cleanup)> MakeMulti() {
  static const CURLcode initialised = curl_global_init(CURL_GLOBAL_DEFAULT);
  CURLM* const multi = initialised == CURLE_OK ? curl_multi_init() : nullptr;
  if (!multi) throw Error(ErrorKind::Io, "The HTTP library could not be started");
  curl_multi_setopt(multi, CURLMOPT_MAXCONNECTS, kMostKeptConnections);
  return {multi, curl_multi_cleanup};
}

// A TLS write to a connection that the peer has closed must fail, not end the process.
void BlockBrokenPipeSignal() {
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
}

// The requests in flight, which only the network thread touches.
class RunningRequests {
 public:
  explicit RunningRequests(CURLM* multi) : _multi(multi) {}

  void Obey(TransferOrder order, const std::shared_ptr<HttpTransfer>& transfer) {
    if (order == TransferOrder::Start) return Admit(transfer);
    // A request that waits for a connection is passed over when its turn comes.
    const auto found = _requests.find(transfer.get());
    if (found == _requests.end()) return;
    if (order == TransferOrder::Drop || !found->second.Request.Resume()) Remove(found);
  }

  void Advance() {
    int count = 0;
    curl_multi_perform(_multi, &count);
    while (const CURLMsg* const message = curl_multi_info_read(_multi, &count)) {
      HttpTransfer* transfer = nullptr;
      curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &transfer);
      const auto found = _requests.find(transfer);
      found->second.Request.Finish(message->data.result);
      Remove(found);
    }
  }

 private:
  // Requests that are not file downloads wait only for each other, and get the first connection that frees.
  struct Host {
    int Running = 0;
    int RunningDownloads = 0;
    std::deque<std::shared_ptr<HttpTransfer>> Waiting;
    std::deque<std::shared_ptr<HttpTransfer>> WaitingDownloads;

    bool HasRoomFor(bool download) const {
      return Running < kMostConnectionsPerHost && (!download || RunningDownloads < kMostDownloadsPerHost);
    }
  };

  struct InFlight {
    InFlight(Host& host, const std::shared_ptr<HttpTransfer>& transfer, CURLM* multi, ConnectionPool& pool,
             const CertificateVerifier& verifier)
        : Request(transfer, multi, pool, verifier), Of(host) {}

    CurlRequest Request;
    Host& Of;
  };
  using Requests = std::unordered_map<const HttpTransfer*, InFlight>;

  // A host's name and port, found without copying the name.
  using HostKey = std::pair<std::string_view, std::uint16_t>;
  struct HostHash {
    using is_transparent = void;
    std::size_t operator()(HostKey key) const { return std::hash<std::string_view>()(key.first) ^ key.second; }
  };
  struct SameHost {
    using is_transparent = void;
    bool operator()(HostKey one, HostKey other) const { return one == other; }
  };

  // Only a download's time-out waits for its connection; any other request's counts from when it was made.
  void Admit(const std::shared_ptr<HttpTransfer>& transfer) {
    if (transfer->HasEnded()) return;
    auto& host = HostOf(*transfer);
    const bool download = IsDownload(*transfer);
    if (host.HasRoomFor(download)) return Start(transfer, host);
    if (!download) return host.Waiting.push_back(transfer);
    transfer->Queue();
    host.WaitingDownloads.push_back(transfer);
  }

  static bool IsDownload(const HttpTransfer& transfer) { return transfer.Plan().Request.IsFileDownload; }

  Host& HostOf(const HttpTransfer& transfer) {
    const auto& target = transfer.Plan().Target;
    const HostKey key(target.Host(), target.Port());
    if (const auto known = _hosts.find(key); known != _hosts.end()) return known->second;
    if (_hosts.size() >= kMostKnownHosts) ForgetIdleHosts();
    return _hosts[{target.Host(), target.Port()}];
  }

  // A host with nothing running has nothing waiting either, and no request refers to it.
  void ForgetIdleHosts() {
    std::erase_if(_hosts, [](const auto& host) { return host.second.Running == 0; });
  }

  void Start(const std::shared_ptr<HttpTransfer>& transfer, Host& host) {
    if (transfer->HasEnded()) return;
    try {
      const auto& plan = transfer->Plan();
      _verifier.Trust(plan.Network->TrustRoots);
      _requests.try_emplace(transfer.get(), host, transfer, _multi, _pools[plan.CheckCertificate], _verifier);
      ++host.Running;
      host.RunningDownloads += IsDownload(*transfer);
    } catch (...) {
      transfer->End(std::current_exception());
    }
  }

  // Gives the request's connection to the next one of its host that waits, a download only when no other request does.
  void Remove(Requests::iterator request) {
    auto& host = request->second.Of;
    --host.Running;
    host.RunningDownloads -= IsDownload(*request->second.Request.Transfer());
    _requests.erase(request);
    while (StartNext(host.Waiting, host) || StartNext(host.WaitingDownloads, host)) {
    }
  }

  // False when nothing that waits in the line may start.
  bool StartNext(std::deque<std::shared_ptr<HttpTransfer>>& line, Host& host) {
    if (line.empty() || !host.HasRoomFor(IsDownload(*line.front()))) return false;
    const auto next = std::move(line.front());
    line.pop_front();
    next->Dequeue();
    Start(next, host);
    return true;
  }

  CURLM* const _multi;
  CertificateVerifier _verifier;
  std::map<CertificateCheck, ConnectionPool> _pools;
  Requests _requests;
  std::unordered_map<std::pair<std::string, std::uint16_t>, Host, HostHash, SameHost> _hosts;
};

}  // namespace

// An event counter, on which the thread waits beside its sockets. A worker's write to it costs less than one to
// libcurl's own wake-up socket, and the thread empties it with one read where the socket takes two.
class WakeUp {
 public:
  WakeUp() : _descriptor(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {
    if (_descriptor < 0) throw Error(ErrorKind::Io, "The network thread could not make its wake-up");
  }
  WakeUp(const WakeUp&) = delete;
  WakeUp& operator=(const WakeUp&) = delete;
  ~WakeUp() { close(_descriptor); }

  void Ring() const {
    const std::uint64_t once = 1;
    // Fails only when the counter is near its end, and then the thread will wake anyway.
    [[maybe_unused]] const auto written = write(_descriptor, &once, sizeof once);
  }

  // Until a socket of the multi handle is ready, the wake-up rings, or the time is up.
  void Wait(CURLM* multi, int milliseconds) const {
    curl_waitfd wait{.fd = _descriptor, .events = CURL_WAIT_POLLIN, .revents = 0};
    curl_multi_poll(multi, &wait, 1, milliseconds, nullptr);
    if (wait.revents == 0) return;
    std::uint64_t rings = 0;
    [[maybe_unused]] const auto read = ::read(_descriptor, &rings, sizeof rings);
  }

 private:
  const int _descriptor;
};

class NetworkThread {
 public:
  NetworkThread() {
    const Lock lock(Mailbox->_mutex);
    Mailbox->_wakeUp = &_wakeUp;
    _thread = std::jthread([this] { Run(); });
  }

  ~NetworkThread() {
    const Lock lock(Mailbox->_mutex);
    std::exchange(Mailbox->_wakeUp, nullptr)->Ring();
  }

  const std::shared_ptr<NetworkMailbox> Mailbox = std::make_shared<NetworkMailbox>();

 private:
  void Run() {
    BlockBrokenPipeSignal();
    pthread_setname_np(pthread_self(), "network");
    RunningRequests requests(_multi.get());
    for (std::vector<NetworkMailbox::Letter> letters; Collect(letters);) {
      for (const auto& [order, transfer] : letters) requests.Obey(order, transfer);
      letters.clear();
      requests.Advance();
      SendDeliveries();
      WatchRounds();
      if (StartWaiting()) _wakeUp.Wait(_multi.get(), LongestWaitMs());
    }
    SendDeliveries();
    LeaveRounds();
  }

  // Waking a worker costs about as much as running a few small replies. So this thread wakes one for all the replies
  // of its round, and every worker that runs them wakes another whenever the ones it ran took longer than sharing them
  // costs: a burst of small replies wakes one worker, and costly ones soon run on every worker. A reply whose handler
  // blocks holds up none behind it: a handler in a blocking wait hands the rest of its round on at once, and for one
  // that is slow or blocks otherwise the thread looks again soon, and wakes another worker for a round that has not
  // moved.
  void SendDeliveries() {
    {
      const Lock lock(Mailbox->_mutex);
      _deliveries.swap(Mailbox->_deliveries);
    }
    if (_deliveries.empty()) return;
    // The usual round when calls go one at a time: nothing to share, and the vector serves again.
    if (_deliveries.size() == 1) {
      PostToWorker(std::move(_deliveries.front()));
      return _deliveries.clear();
    }
    const auto round = std::make_shared<DeliveryRound>(std::exchange(_deliveries, {}), Mailbox);
    _watched.push_back({round, 0, std::chrono::steady_clock::now()});
    _watched.back().Parked = DeliveryRound::Share(round) && round->WillNudgeWhenRunnerBegins();
  }

  // A round whose next reply has not begun for a while waits behind a handler that is slow or blocks. Once its runner
  // waits for a worker to free, there is nothing to do for it: the thread waits until the runner begins.
  void WatchRounds() {
    if (_watched.empty()) return;
    const auto now = std::chrono::steady_clock::now();
    std::erase_if(_watched, [&](WatchedRound& watched) {
      auto& round = *watched.Round;
      if (!round.HasWaiting()) return true;
      if (watched.Parked && round.RunnerWaits()) return false;
      if (const auto begun = round.Begun(); watched.Parked || begun != watched.Begun) {
        watched = {watched.Round, begun, now};
      } else if (now - watched.Since >= kLongestHeldReply) {
        watched.Since = now;
        watched.Parked = DeliveryRound::Share(watched.Round) && round.WillNudgeWhenRunnerBegins();
      }
      return false;
    });
  }

  int LongestWaitMs() const {
    const bool watching = std::ranges::any_of(_watched, [](const WatchedRound& watched) { return !watched.Parked; });
    return watching ? static_cast<int>(kLongestHeldReply.count()) : kLongestWaitMs;
  }

  // As the thread ends, nothing looks at the rounds any more.
  void LeaveRounds() {
    for (const auto& watched : std::exchange(_watched, {})) DeliveryRound::Share(watched.Round);
  }

  // False when the thread is to end.
  bool Collect(std::vector<NetworkMailbox::Letter>& letters) {
    const Lock lock(Mailbox->_mutex);
    Mailbox->_waiting = false;
    Mailbox->_nudged = false;
    letters.swap(Mailbox->_letters);
    return Mailbox->_wakeUp != nullptr;
  }

  // False when something came while the thread worked: it reads that without waiting, and nobody had to wake it.
  bool StartWaiting() {
    const Lock lock(Mailbox->_mutex);
    Mailbox->_waiting = Mailbox->_letters.empty() && Mailbox->_deliveries.empty() && !Mailbox->_nudged;
    return Mailbox->_waiting;
  }

  const std::unique_ptr<CURLM, decltype(&curl_multi_cleanup)> _multi = MakeMulti();
  const WakeUp _wakeUp;
  struct WatchedRound {
    std::shared_ptr<DeliveryRound> Round;
    std::size_t Begun = 0;
    std::chrono::steady_clock::time_point Since;
    // A runner of the round waits for a worker, and nudges the thread when it begins.
    bool Parked = false;
  };

  // Only the thread touches these.
  std::vector<Action> _deliveries;
  std::vector<WatchedRound> _watched;
  std::jthread _thread;
};

void NetworkMailbox::Post(TransferOrder order, std::shared_ptr<HttpTransfer> transfer) {
  const Lock lock(_mutex);
  if (!_wakeUp) return;
  _letters.emplace_back(order, std::move(transfer));
  WakeIfWaiting();
}

void NetworkMailbox::Deliver(Action work) {
  const Lock lock(_mutex);
  if (!_wakeUp) {
    PostToWorker(std::move(work));
    return;
  }
  _deliveries.push_back(std::move(work));
  WakeIfWaiting();
}

void NetworkMailbox::Nudge() {
  const Lock lock(_mutex);
  _nudged = true;
  WakeIfWaiting();
}

void NetworkMailbox::WakeIfWaiting() {
  if (!_waiting || !_wakeUp) return;
  _waiting = false;
  _wakeUp->Ring();
}

std::shared_ptr<NetworkMailbox> MailboxOfNetworkThread() {
  static AppStatic<NetworkThread> thread;
  return thread->Mailbox;
}

}  // namespace quillmoor::net
