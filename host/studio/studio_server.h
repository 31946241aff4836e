#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/studio/certificate_authority.h"
#include "host/studio/studio_message.h"

namespace quillmoor::host {

enum class HoldPoint { BeforeHandler, BeforeReply, InsideBody };

// Keeps replies waiting until it is released or destroyed.
class [[nodiscard]] ReplyHold {
 public:
  struct Gate;

  explicit ReplyHold(std::shared_ptr<Gate> gate) : _gate(std::move(gate)) {}
  ReplyHold(ReplyHold&&) = default;
  ~ReplyHold() { Release(); }

  // How many requests have reached the hold.
  int Arrived() const;
  void Release();

 private:
  std::shared_ptr<Gate> _gate;
};

// The studio's hosts on one free loopback port, which speaks both HTTP and HTTPS. It records every request and
// misbehaves on demand. Any thread may call it.
//
// A service is a class in a file of its own, whose constructor takes the server and adds its routes:
//
//   TimeService::TimeService(StudioServer& server) {
//     server.Get("/Time/UtcNow", [this](const StudioRequest&) { return StudioReply::Json(Now()); });
//   }
//   auto& time = server.Add<TimeService>();
//
// Wherever a path is asked for, one that ends in "*" stands for every path that begins with the rest.
class StudioServer {
 public:
  static constexpr int kAlways = std::numeric_limits<int>::max();

  StudioServer();
  ~StudioServer();

  // Closes every connection and refuses new ones.
  void Stop();

  std::uint16_t Port() const;

  // "127.0.0.1:<port>", and "http://" or "https://" followed by that and the path.
  std::string Address() const;
  std::string Url(std::string_view path = "") const;
  std::string SecureUrl(std::string_view path = "") const;

  // Leads every HTTP client's connections for the host, on any port, here, and makes the clients trust `Authority`.
  // That lasts until the app shuts down, so call it again after a restart.
  void Impersonate(const std::string& host);

  // Unless `Present` says otherwise, each handshake gets a certificate from this root for the name it asked for.
  const Certificate& Authority() const;
  void Present(CertificateChain chain);

  // Makes a service, which lives until the last request has ended.
  template <class Service, class... Args>
  Service& Add(Args&&... args) {
    const auto service = std::make_shared<Service>(*this, std::forward<Args>(args)...);
    Keep(service);
    return *service;
  }

  // Of two routes that match, the later one answers. A request without a route gets a 404.
  void Route(std::string method, std::string path, StudioHandler handler);
  void Get(std::string path, StudioHandler handler) { Route("GET", std::move(path), std::move(handler)); }
  void Post(std::string path, StudioHandler handler) { Route("POST", std::move(path), std::move(handler)); }

  // Faults apply to the next `times` requests for the path, of any method, in the order they were ordered.

  // Answers in the route's place.
  void ReplyWith(std::string path, StudioReply reply, int times = 1);

  // Lets the route act, then closes the connection without a reply, or after that many bytes of the body.
  void Cut(std::string path, std::optional<std::size_t> bodyBytes = {}, int times = 1);

  // Resets the connection once the request has arrived, before the route acts. That is as near as a path comes to
  // being refused: refusing is done to connections, and one connection carries requests for any path.
  void Reset(std::string path, int times = 1);

  // Lets the route act, then inverts every byte in the second half of the body.
  void Corrupt(std::string path, int times = 1);

  // Sends the first half of the body at once, and the rest at that many bytes a second.
  void Trickle(std::string path, std::size_t bytesPerSecond, int times = 1);

  // Applies beside any other fault. A request is recorded before it is held.
  ReplyHold Hold(std::string path, HoldPoint point = HoldPoint::BeforeHandler, int times = kAlways);

  void ClearFaults();

  // In the order of arrival.
  std::vector<StudioRequest> Requests(std::string_view path = "*") const;
  int Count(std::string_view path = "*") const;

  // Throws when there has been none.
  StudioRequest LastRequest(std::string_view path = "*") const;
  void ClearRequests();
  void SetRecording(bool recording);

  // Accepted so far, open or not.
  int ConnectionCount() const;

 private:
  class Core;

  void Keep(std::shared_ptr<void> service);

  std::unique_ptr<Core> _core;
};

}  // namespace quillmoor::host
