#include "host/studio/studio_server.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <stop_token>

#include "host/studio/http_connection.h"
#include "host/studio/loopback_listener.h"
#include "quillmoor/platform/base/mutex.h"
#include "quillmoor/platform/net/network.h"

namespace quillmoor::host {

struct ReplyHold::Gate {
  explicit Gate(HoldPoint point) : Point(point) {}

  void Open() {
    IsOpen = true;
    IsOpen.notify_all();
  }

  void Pass(const std::stop_token& serverStopped) {
    const std::stop_callback onStop(serverStopped, [this] { Open(); });
    ++Arrived;
    IsOpen.wait(false);
  }

  const HoldPoint Point;
  std::atomic<int> Arrived = 0;
  std::atomic<bool> IsOpen = false;
};

int ReplyHold::Arrived() const {
  return _gate->Arrived;
}

void ReplyHold::Release() {
  if (_gate) _gate->Open();
}

namespace {

constexpr auto kLoopback = "127.0.0.1";

bool Matches(std::string_view pattern, std::string_view path) {
  return pattern.ends_with('*') ? path.starts_with(pattern.substr(0, pattern.size() - 1)) : path == pattern;
}

struct RouteEntry {
  std::string Method;
  std::string Path;
  std::shared_ptr<const StudioHandler> Handler;
};

struct Fault {
  std::optional<StudioReply> Canned;
  bool Corrupt = false;
  bool Cut = false;
  std::optional<std::size_t> BodyBytesBeforeCut;
  bool Reset = false;
  std::size_t TrickleRate = 0;
};

// What has been ordered for the next few requests to a path.
template <class T>
struct Order {
  std::string Path;
  int Times = 0;
  T What;
};

template <class T>
T TakeNext(std::vector<Order<T>>& orders, std::string_view path) {
  const auto next =
      std::ranges::find_if(orders, [&](auto& order) { return order.Times > 0 && Matches(order.Path, path); });
  if (next == orders.end()) return {};
  --next->Times;
  return next->What;
}

// How one request is to be answered.
struct Treatment {
  std::shared_ptr<const StudioHandler> Handler;
  Fault Misbehaviour;
  std::shared_ptr<ReplyHold::Gate> Gate;

  StudioReply ReplyTo(const StudioRequest& request) const try {
    if (Misbehaviour.Canned) return *Misbehaviour.Canned;
    auto reply = Handler ? (*Handler)(request) : StudioReply::Text("No such route", 404);
    if (Misbehaviour.Corrupt) {
      for (auto i = reply.Body.size() / 2; i < reply.Body.size(); ++i) reply.Body[i] ^= '\xFF';
    }
    return reply;
  } catch (...) {
    return StudioReply::Text(Describe(std::current_exception()), 500);
  }
};

struct Script {
  std::vector<std::shared_ptr<void>> Services;
  std::vector<RouteEntry> Routes;
  std::vector<Order<Fault>> Faults;
  std::vector<Order<std::shared_ptr<ReplyHold::Gate>>> Holds;
  bool Recording = true;
  std::vector<StudioRequest> Requests;

  Treatment Receive(const StudioRequest& request) {
    if (Recording) Requests.push_back(request);
    std::erase_if(Holds, [](const auto& hold) { return hold.What->IsOpen.load(); });
    Treatment treatment{.Misbehaviour = TakeNext(Faults, request.Path), .Gate = TakeNext(Holds, request.Path)};
    for (const auto& route : Routes) {
      if (route.Method == request.Method && Matches(route.Path, request.Path)) treatment.Handler = route.Handler;
    }
    return treatment;
  }
};

// The root is made at first use, which most servers never come to.
struct Identity {
  std::optional<Certificate> Root;
  CertificateChain Presented;

  const Certificate& Authority() { return Root ? *Root : Root.emplace(Certificate::MakeRoot("Studio Test Root")); }

  CertificateChain ChainFor(const std::string& host) {
    return Presented.empty() ? CertificateChain{Authority().IssueServer(host)} : Presented;
  }
};

}  // namespace

class StudioServer::Core {
 public:
  void AddFault(std::string path, int times, Fault fault) {
    Plan.With([&](Script& script) { script.Faults.push_back({std::move(path), times, std::move(fault)}); });
  }

  Guarded<Script> Plan;
  Guarded<Identity> Certificates;
  std::stop_source Stopped;
  TlsAcceptor Tls{[this](const std::string& host) {
    return Certificates.With([&](Identity& identity) { return identity.ChainFor(host); });
  }};

  // Last, so that its threads end before anything that they use.
  LoopbackListener Listener{[this](int socket) { Serve(socket); }};

 private:
  void Serve(int socket) {
    HttpConnection connection(socket, Tls);
    while (const auto request = connection.ReadRequest()) {
      if (!Answer(connection, *request)) return;
    }
  }

  // Whether the connection stays open.
  bool Answer(HttpConnection& connection, const StudioRequest& request) {
    const auto treatment = Plan.With([&](Script& script) { return script.Receive(request); });
    const auto waitAt = [&](HoldPoint point) {
      if (treatment.Gate && treatment.Gate->Point == point) treatment.Gate->Pass(Stopped.get_token());
    };

    waitAt(HoldPoint::BeforeHandler);
    const auto& fault = treatment.Misbehaviour;
    if (fault.Reset) {
      connection.Reset();
      return false;
    }
    const auto reply = treatment.ReplyTo(request);
    waitAt(HoldPoint::BeforeReply);

    if (fault.Cut && !fault.BodyBytesBeforeCut) {
      connection.AcknowledgeRequest();
      return false;
    }
    // The reply to a HEAD is the head of the reply, which says how long a body would be.
    if (request.Method == "HEAD") return connection.BeginReply(reply, 0);
    const auto usualPart = treatment.Gate || fault.TrickleRate ? reply.Length() / 2 : reply.Length();
    const auto firstPart = std::min(fault.BodyBytesBeforeCut.value_or(usualPart), reply.Length());
    if (!connection.BeginReply(reply, firstPart)) return false;
    waitAt(HoldPoint::InsideBody);
    auto sent = firstPart;
    if (fault.TrickleRate && !TrickleBody(connection, reply, sent, fault.TrickleRate)) return false;
    return !fault.Cut && connection.FinishReply(reply, sent);
  }

  // Sends all but the last piece, a piece a second, unless the server stops or the client leaves.
  bool TrickleBody(HttpConnection& connection, const StudioReply& reply, std::size_t& sent, std::size_t piece) {
    std::mutex mutex;
    std::condition_variable_any second;
    std::unique_lock lock(mutex);
    for (; sent + piece < reply.Length(); sent += piece) {
      // Only the server's stop ends the wait early.
      second.wait_for(lock, Stopped.get_token(), std::chrono::seconds(1), [] { return false; });
      if (Stopped.stop_requested() || !connection.WriteBody(reply, sent, sent + piece)) return false;
    }
    return true;
  }
};

StudioServer::StudioServer() : _core(std::make_unique<Core>()) {}

StudioServer::~StudioServer() {
  Stop();
}

void StudioServer::Stop() {
  _core->Listener.Close();
  _core->Stopped.request_stop();
}

std::uint16_t StudioServer::Port() const {
  return _core->Listener.Port();
}

std::string StudioServer::Address() const {
  return kLoopback + (":" + std::to_string(Port()));
}

std::string StudioServer::Url(std::string_view path) const {
  return ("http://" + Address()).append(path);
}

std::string StudioServer::SecureUrl(std::string_view path) const {
  return ("https://" + Address()).append(path);
}

void StudioServer::Impersonate(const std::string& host) {
  net::RedirectConnections({.Host = host}, {kLoopback, Port()});
  net::AddTrustRoot(Authority().Pem());
}

const Certificate& StudioServer::Authority() const {
  return *_core->Certificates.With([](Identity& identity) { return &identity.Authority(); });
}

void StudioServer::Present(CertificateChain chain) {
  _core->Certificates.With([&](Identity& identity) { identity.Presented = std::move(chain); });
}

void StudioServer::Keep(std::shared_ptr<void> service) {
  _core->Plan.With([&](Script& script) { script.Services.push_back(std::move(service)); });
}

void StudioServer::Route(std::string method, std::string path, StudioHandler handler) {
  RouteEntry route{std::move(method), std::move(path), std::make_shared<StudioHandler>(std::move(handler))};
  _core->Plan.With([&](Script& script) { script.Routes.push_back(std::move(route)); });
}

void StudioServer::ReplyWith(std::string path, StudioReply reply, int times) {
  _core->AddFault(std::move(path), times, {.Canned = std::move(reply)});
}

void StudioServer::Cut(std::string path, std::optional<std::size_t> bodyBytes, int times) {
  _core->AddFault(std::move(path), times, {.Cut = true, .BodyBytesBeforeCut = bodyBytes});
}

void StudioServer::Reset(std::string path, int times) {
  _core->AddFault(std::move(path), times, {.Reset = true});
}

void StudioServer::Corrupt(std::string path, int times) {
  _core->AddFault(std::move(path), times, {.Corrupt = true});
}

void StudioServer::Trickle(std::string path, std::size_t bytesPerSecond, int times) {
  _core->AddFault(std::move(path), times, {.TrickleRate = std::max<std::size_t>(bytesPerSecond, 1)});
}

ReplyHold StudioServer::Hold(std::string path, HoldPoint point, int times) {
  const auto gate = std::make_shared<ReplyHold::Gate>(point);
  _core->Plan.With([&](Script& script) { script.Holds.push_back({std::move(path), times, gate}); });
  return ReplyHold(gate);
}

void StudioServer::ClearFaults() {
  _core->Plan.With([](Script& script) { script.Faults.clear(); });
}

std::vector<StudioRequest> StudioServer::Requests(std::string_view path) const {
  auto requests = _core->Plan.With([](const Script& script) { return script.Requests; });
  std::erase_if(requests, [&](const StudioRequest& request) { return !Matches(path, request.Path); });
  return requests;
}

int StudioServer::Count(std::string_view path) const {
  return _core->Plan.With([&](const Script& script) {
    return std::ranges::count_if(script.Requests, [&](const auto& request) { return Matches(path, request.Path); });
  });
}

StudioRequest StudioServer::LastRequest(std::string_view path) const {
  auto requests = Requests(path);
  if (requests.empty()) throw Error(ErrorKind::NotFound, "There has been no request for " + std::string(path));
  return std::move(requests.back());
}

void StudioServer::ClearRequests() {
  _core->Plan.With([](Script& script) { script.Requests.clear(); });
}

void StudioServer::SetRecording(bool recording) {
  _core->Plan.With([&](Script& script) { script.Recording = recording; });
}

int StudioServer::ConnectionCount() const {
  return _core->Listener.AcceptedCount();
}

}  // namespace quillmoor::host
