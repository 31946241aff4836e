/*
 * Measures what a typed service client adds to a call, against bare libcurl posts whose replies
 * Boost.JSON parses. ServiceCalls sets up one route, the client and the bare post, and opens the
 * client's connections as it is built, so that the rows time calls alone. Both sides read the
 * content out of the JSON and pass it to Check.
 */
#include <boost/json/parse.hpp>

#include "bench/calls.h"
#include "bench/harness.h"
#include "host/studio/studio_server.h"
#include "quillmoor/services/clients/gift_code_client.h"

namespace quillmoor::bench {
namespace {

constexpr const char* kPath = "/v1/GiftCode/Exchange";
constexpr std::string_view kContent = "100 gold, 3 archers and a banner";

void Check(std::string_view content) {
  if (content != kContent) throw Error(ErrorKind::InvalidData, "The reply was misread");
}

// The shared pointer is taken by value, so the coroutine keeps the client alive while it is
// suspended.
Task<> Redeem(std::shared_ptr<const services::GiftCodeClient> client, int calls) {
  for (int i = 0; i < calls; ++i) Check((co_await client->ExchangeAsync({"SPRING"})).Content.value());
}

// The studio's server with one service, and a typed client and a bare post for it.
struct ServiceCalls {
  ServiceCalls() {
    server.SetRecording(false);
    // The id is random but made once: the handler gives out the same reply each time, so building
    // its JSON is no part of a call.
    const auto reply = host::StudioReply::Json(json::Object{{"id", Guid::Random().ToString()}, {"content", kContent}});
    server.Post(kPath, [reply](const host::StudioRequest&) { return reply; });
    // The client's connections stay open from one round to the next, as the floor's do within a round.
    CostOfLanes([&](int calls) { return Redeem(client, calls); }, kCallsInFlight, kCallsInFlight);
  }

  Cost ThroughClient() const {
    return CostOfLanes([&](int calls) { return Redeem(client, calls); });
  }

  // The server comes first because the client and the bare post take their addresses from it. All
  // three are ready before the constructor's body runs, which is why it can already make calls.
  host::StudioServer server;
  const std::shared_ptr<services::GiftCodeClient> client =
      std::make_shared<services::GiftCodeClient>(server.Url(), std::make_shared<net::HttpClient>());
  const BarePost bare{
      .Url = server.Url(kPath),
      .Headers = {"Accept: application/json", "Accept-Encoding: gzip", "Content-Type: application/json"},
      .Body = R"({"code":"SPRING"})",
      .OnReply = [](std::string_view body) { Check(boost::json::parse(body).at("content").as_string()); }};
};

Measurement MeasureServiceCall() {
  const ServiceCalls calls;
  return Ratio({"typed calls", [&] { return calls.ThroughClient().Seconds; }},
               {"libcurl and Boost.JSON", [&] { return CostOfBarePosts(calls.bare).Seconds; }});
}

Measurement MeasureProcessorTime() {
  const ServiceCalls calls;
  // The whole process's time, the server's threads included, on both sides.
  return Ratio({"typed calls", [&] { return calls.ThroughClient().CpuSeconds; }},
               {"libcurl and Boost.JSON", [&] { return CostOfBarePosts(calls.bare).CpuSeconds; }});
}

}  // namespace
}  // namespace quillmoor::bench

int main(int argc, char** argv) {
  using namespace quillmoor::bench;
  // Processor time has the looser limit, 1.5 times the floor where elapsed time has 1.2.
  return RunRows(argc, argv,
                 {{"service_call", 1.2, MeasureServiceCall}, {"service_call_cpu", 1.5, MeasureProcessorTime}});
}
