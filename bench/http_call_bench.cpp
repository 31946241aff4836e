/*
 * Measures what the HTTP client adds to a call, as the ratio of its cost to that of bare libcurl
 * posting the same body to the same server in this process. Each row builds a Calls, which holds
 * the server, the client and the bare post, and hands both sides to Ratio. The rows differ in
 * which cost they read, how many calls are in flight, which floor they take and whether the
 * connection is encrypted.
 */
#include <filesystem>
#include <thread>

#include <fmt/core.h>

#include "bench/calls.h"
#include "bench/harness.h"
#include "host/studio/studio_server.h"
#include "quillmoor/platform/net/http_client.h"
#include "quillmoor/platform/net/network.h"
#include "quillmoor/transport/rpc/rpc_client.h"

namespace quillmoor::bench {
namespace {

constexpr auto kRequest = R"({"userId":4200000001,"cursor":"c-17","limit":20})";
constexpr auto kReply = R"({"error":0,"items":[],"cursor":"c-18"})";

void RequireReply(std::string_view body) {
  // Compared byte for byte on both sides, so a wrong or cut reply stops the benchmark instead of
  // passing as a fast one.
  if (body != kReply) throw Error(ErrorKind::InvalidData, "Unexpected reply");
}

// One lane of calls: the next is sent when the last has been answered, so a lane has at most one
// in flight. The client is held by a bare pointer and must outlive the task.
Task<> CallInTurn(const net::HttpClient* client, int calls) {
  while (calls-- > 0) {
    const auto reply = co_await client->Send(
        {.Method = "POST", .Url = "/call", .Headers = {{"Content-Type", "application/json"}}, .Body = kRequest});
    RequireReply(reply.Body);
  }
}

// The server has a thread for each of its connections, which all stay open.
long ThreadsBeside(const host::StudioServer& server) {
  // With 17 threads and 12 open connections this gives 5, the calling thread among them.
  return std::distance(std::filesystem::directory_iterator("/proc/self/task"), {}) - server.ConnectionCount();
}

enum class Scheme { Http, Https };

// The studio's server with one route, and a client and a bare post for it.
struct Calls {
  explicit Calls(Scheme scheme) {
    server.SetRecording(false);
    server.Post("/call", [](const auto&) { return host::StudioReply::Text(kReply, 200, "application/json"); });
    if (scheme == Scheme::Https) {
      // The game's own check, on top of the validation that the bare floor has too.
      net::AddTrustRoot(server.Authority().Pem());
      // The options depend on the scheme, and the secure address and trust root come from the
      // running server, so the client is made here and not in its initialiser.
      client.emplace(net::HttpClientOptions{
          .BaseAddress = server.SecureUrl(),
          .CheckCertificate = transport::RPCClient::GetStrictQuillmoorCertificateValidationCallback()});
      // Replaces the plain address that the member's initialiser gave, so that both sides pay for
      // encryption.
      bare.Url = server.SecureUrl("/call");
      bare.TrustedRoot = server.Authority().Pem();
    } else {
      client.emplace(net::HttpClientOptions{.BaseAddress = server.Url()});
    }
  }

  // The client's connections stay open from one round to the next, as the floor's do within a round; this opens them.
  void OpenConnections() const { ThroughClient(kCallsInFlight, kCallsInFlight); }

  Cost ThroughClient(int inFlight = kCallsInFlight, int calls = kCalls) const {
    // The lambda's own `calls` hides the outer one: it is the count handed to a lane, not the
    // total.
    return CostOfLanes([&](int calls) { return CallInTurn(&*client, calls); }, inFlight, calls);
  }

  // Declared first, because `bare` takes its address from it, and so that it is destroyed after
  // the client that has connections to it.
  host::StudioServer server;
  std::optional<net::HttpClient> client;
  BarePost bare{.Url = server.Url("/call"),
                .Headers = {"Content-Type: application/json"},
                .Body = kRequest,
                .OnReply = RequireReply};
};

Measurement MeasureCalls() {
  Calls calls(Scheme::Http);
  // A single call comes before OpenConnections or any lanes, so that the first count of threads
  // shows what one call needs. The full run after it gives the second count and opens the
  // connections for the ratio.
  for (const auto single = CallInTurn(&*calls.client, 1); !single.IsDone();) std::this_thread::yield();
  const auto threadsWithOne = ThreadsBeside(calls.server);
  calls.ThroughClient();
  const auto threadsWithMany = ThreadsBeside(calls.server);

  auto ratio = Ratio({"client", [&] { return calls.ThroughClient().Seconds; }},
                     {"libcurl", [&] { return CostOfBarePosts(calls.bare).Seconds; }});
  ratio.Details +=
      fmt::format("; {} threads for 1 call, {} for {} at once", threadsWithOne, threadsWithMany, kCallsInFlight);
  return ratio;
}

Measurement MeasureProcessorTime() {
  const Calls calls(Scheme::Http);
  calls.OpenConnections();
  // CpuSeconds covers the whole process, so the server's work is in both sides and draws the ratio
  // towards 1.
  return Ratio({"client", [&] { return calls.ThroughClient().CpuSeconds; }},
               {"libcurl", [&] { return CostOfBarePosts(calls.bare).CpuSeconds; }});
}

Measurement MeasureLatency() {
  const Calls calls(Scheme::Http);
  calls.OpenConnections();
  // With one call in flight nothing overlaps, so whatever the client adds to a call shows in full.
  return Ratio({"client", [&] { return calls.ThroughClient(1, kCallsInTurn).Seconds; }},
               {"curl_easy_perform", [&] { return CostOfBarePostsInTurn(calls.bare).Seconds; }});
}

Measurement MeasureHandOvers() {
  const Calls calls(Scheme::Http);
  calls.OpenConnections();
  // The client's side is the same as in MeasureLatency; the floor here hands its posts to another
  // thread too, so that cost no longer counts against the client.
  return Ratio({"client", [&] { return calls.ThroughClient(1, kCallsInTurn).Seconds; }},
               {"libcurl on its own thread", [&] { return CostOfBarePostsHandedOver(calls.bare).Seconds; }});
}

Measurement MeasureSecureCalls() {
  const Calls calls(Scheme::Https);
  calls.OpenConnections();
  return Ratio({"client", [&] { return calls.ThroughClient().Seconds; }},
               {"libcurl", [&] { return CostOfBarePosts(calls.bare).Seconds; }});
}

}  // namespace
}  // namespace quillmoor::bench

int main(int argc, char** argv) {
  using namespace quillmoor::bench;
  // A limit is the highest ratio that still meets the row: 1.15 lets the client take 15% more than
  // its floor.
  return RunRows(argc, argv,
                 {{"http_call", 1.15, MeasureCalls},
                  {"http_call_cpu", 1.3, MeasureProcessorTime},
                  {"http_call_latency", 1.9, MeasureLatency},
                  {"http_call_handover", 1.15, MeasureHandOvers},
                  {"https_call", 1.15, MeasureSecureCalls}});
}
