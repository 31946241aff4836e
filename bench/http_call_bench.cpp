#include <filesystem>

#include <fmt/core.h>

#include "bench/calls.h"
#include "bench/harness.h"
#include "host/studio/studio_server.h"
#include "quillmoor/platform/net/http_client.h"

namespace quillmoor::bench {
namespace {

constexpr auto kRequest = R"({"userId":4200000001,"cursor":"c-17","limit":20})";
constexpr std::string_view kReply = R"({"error":0,"items":[],"cursor":"c-18"})";

void RequireReply(std::string_view body) {
  if (body != kReply) std::abort();
}

Task<> Call(const net::HttpClient* client, int calls) {
  for (int i = 0; i < calls; ++i) {
    const auto reply = co_await client->Send(
        {.Method = "POST", .Url = "/call", .Headers = {{"Content-Type", "application/json"}}, .Body = kRequest});
    RequireReply(reply.Body);
  }
}

double SecondsThroughClient(const net::HttpClient& client, int inFlight) {
  return SecondsOfLanes([&](int calls) { return Call(&client, calls); }, inFlight);
}

// The server has a thread for each of its connections, which all stay open.
long ThreadsBeside(const host::StudioServer& server) {
  return std::distance(std::filesystem::directory_iterator("/proc/self/task"), {}) - server.ConnectionCount();
}

Measurement MeasureCalls() {
  host::StudioServer server;
  server.SetRecording(false);
  server.Post("/call",
              [](const auto&) { return host::StudioReply::Text(std::string(kReply), 200, "application/json"); });
  const net::HttpClient client({.BaseAddress = server.Url()});

  SecondsThroughClient(client, 4);
  const auto threadsWithFew = ThreadsBeside(server);
  SecondsThroughClient(client, kCallsInFlight);
  const auto threadsWithMany = ThreadsBeside(server);

  const BarePost bare{server.Url("/call"), {"Content-Type: application/json"}, kRequest, RequireReply};
  auto ratio = Ratio({"client", [&] { return SecondsThroughClient(client, kCallsInFlight); }},
                     {"libcurl", [&] { return SecondsOfBarePosts(bare); }});
  ratio.Details +=
      fmt::format("; {} threads with 4 in flight, {} with {}", threadsWithFew, threadsWithMany, kCallsInFlight);
  return ratio;
}

}  // namespace
}  // namespace quillmoor::bench

int main(int argc, char** argv) {
  return quillmoor::bench::RunRows(argc, argv, {{"http_call", 1.3, quillmoor::bench::MeasureCalls}});
}
