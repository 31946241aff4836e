#include <filesystem>
#include <latch>

#include <curl/curl.h>
#include <fmt/core.h>

#include "bench/harness.h"
#include "host/studio/studio_server.h"
#include "quillmoor/platform/net/http_client.h"

namespace quillmoor::bench {
namespace {

constexpr int kCalls = 20'000;
constexpr int kInFlight = 64;
constexpr auto kRequest = R"({"userId":4200000001,"cursor":"c-17","limit":20})";
constexpr std::string_view kReply = R"({"error":0,"items":[],"cursor":"c-18"})";

void RequireReply(std::string_view body) {
  if (body != kReply) std::abort();
}

Task<> CallUntilNoneLeft(const net::HttpClient* client, std::atomic<int>* left) {
  while (left->fetch_sub(1) > 0) {
    const auto reply = co_await client->Send(
        {.Method = "POST", .Url = "/call", .Headers = {{"Content-Type", "application/json"}}, .Body = kRequest});
    RequireReply(reply.Body);
  }
}

void CallThroughClient(const net::HttpClient& client, int inFlight) {
  std::atomic<int> left = kCalls;
  std::latch ended(inFlight);
  for (int i = 0; i < inFlight; ++i) {
    CallUntilNoneLeft(&client, &left).OnDone([&](const Task<>& lane) {
      if (!lane.Succeeded()) std::abort();
      ended.count_down();
    });
  }
  ended.wait();
}

// The same calls with nothing around libcurl: the handles are set up once, and they and their connections are reused.
class BareCalls {
 public:
  explicit BareCalls(const std::string& url) {
    for (auto& [easy, reply] : _lanes) {
      curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
      curl_easy_setopt(easy, CURLOPT_PROXY, "");
      curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
      curl_easy_setopt(easy, CURLOPT_HTTPHEADER, _headers);
      curl_easy_setopt(easy, CURLOPT_POSTFIELDS, kRequest);
      curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, Collect);
      curl_easy_setopt(easy, CURLOPT_WRITEDATA, &reply);
      curl_easy_setopt(easy, CURLOPT_PRIVATE, &reply);
    }
  }

  ~BareCalls() {
    for (const auto& lane : _lanes) curl_easy_cleanup(lane.Easy);
    curl_multi_cleanup(_multi);
    curl_slist_free_all(_headers);
  }

  void Run() {
    for (const auto& lane : _lanes) curl_multi_add_handle(_multi, lane.Easy);
    for (int ended = 0, count = 0; ended < kCalls;) {
      curl_multi_poll(_multi, nullptr, 0, 1000, nullptr);
      curl_multi_perform(_multi, &count);
      while (const CURLMsg* const message = curl_multi_info_read(_multi, &count)) {
        CURL* const easy = message->easy_handle;
        std::string* reply = nullptr;
        curl_easy_getinfo(easy, CURLINFO_PRIVATE, &reply);
        RequireReply(std::exchange(*reply, {}));
        curl_multi_remove_handle(_multi, easy);
        if (++ended + kInFlight <= kCalls) curl_multi_add_handle(_multi, easy);
      }
    }
  }

 private:
  struct Lane {
    CURL* Easy = curl_easy_init();
    std::string Reply;
  };

  static std::size_t Collect(char* bytes, std::size_t, std::size_t count, std::string* reply) {
    reply->append(bytes, count);
    return count;
  }

  Lane _lanes[kInFlight];
  CURLM* const _multi = curl_multi_init();
  curl_slist* const _headers = curl_slist_append(nullptr, "Content-Type: application/json");
};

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

  CallThroughClient(client, 4);
  const auto threadsWithFew = ThreadsBeside(server);
  CallThroughClient(client, kInFlight);
  const auto threadsWithMany = ThreadsBeside(server);

  BareCalls bare(server.Url("/call"));
  auto ratio = Ratio({"client", [&] { return SecondsOf([&] { CallThroughClient(client, kInFlight); }); }},
                     {"libcurl", [&] { return SecondsOf([&] { bare.Run(); }); }});
  ratio.Details += fmt::format("; {} threads with 4 in flight, {} with {}", threadsWithFew, threadsWithMany, kInFlight);
  return ratio;
}

}  // namespace
}  // namespace quillmoor::bench

int main(int argc, char** argv) {
  return quillmoor::bench::RunRows(argc, argv, {{"http_call", 1.3, quillmoor::bench::MeasureCalls}});
}
