#include <filesystem>
#include <thread>

#include <fmt/core.h>

#include "bench/calls.h"
#include "bench/harness.h"
#include "host/studio/studio_server.h"
#include "quillmoor/platform/net/http_client.h"

namespace quillmoor::bench {
namespace {

constexpr auto kRequest = R"({"userId":4200000001,"cursor":"c-17","limit":20})";
constexpr auto kReply = R"({"error":0,"items":[],"cursor":"c-18"})";

void RequireReply(std::string_view body) {
  if (body != kReply) throw Error(ErrorKind::InvalidData, "Unexpected reply");
}

Task<> CallInTurn(const net::HttpClient* client, int calls) {
  while (calls-- > 0) {
    const auto reply = co_await client->Send(
        {.Method = "POST", .Url = "/call", .Headers = {{"Content-Type", "application/json"}}, .Body = kRequest});
    RequireReply(reply.Body);
  }
}

// The server has a thread for each of its connections, which all stay open.
long ThreadsBeside(const host::StudioServer& server) {
  return std::distance(std::filesystem::directory_iterator("/proc/self/task"), {}) - server.ConnectionCount();
}

Measurement MeasureCalls() {
  host::StudioServer server;
  server.SetRecording(false);
  server.Post("/call", [](const auto&) { return host::StudioReply::Text(kReply, 200, "application/json"); });
  const net::HttpClient client({.BaseAddress = server.Url()});
  const auto throughClient = [&] { return SecondsOfLanes([&](int calls) { return CallInTurn(&client, calls); }); };
  const BarePost bare{server.Url("/call"), {"Content-Type: application/json"}, kRequest, RequireReply};

  for (const auto single = CallInTurn(&client, 1); !single.IsDone();) std::this_thread::yield();
  const auto threadsWithOne = ThreadsBeside(server);
  throughClient();
  const auto threadsWithMany = ThreadsBeside(server);

  auto ratio = Ratio({"client", throughClient}, {"libcurl", [&] { return SecondsOfBarePosts(bare); }});
  ratio.Details +=
      fmt::format("; {} threads for 1 call, {} for {} at once", threadsWithOne, threadsWithMany, kCallsInFlight);
  return ratio;
}

}  // namespace
}  // namespace quillmoor::bench

int main(int argc, char** argv) {
  return quillmoor::bench::RunRows(argc, argv, {{"http_call", 1.3, quillmoor::bench::MeasureCalls}});
}
