#include <fstream>
#include <latch>
#include <thread>

#include <curl/curl.h>
#include <fmt/core.h>
#include <unistd.h>

#include "bench/harness.h"
#include "host/studio/studio_server.h"
#include "quillmoor/transport/download/download_extension.h"

namespace quillmoor::bench {
namespace {

constexpr std::size_t kMiB = 1024 * 1024;
constexpr std::size_t kFileMiB = 512;

class Downloads {
 public:
  Downloads() {
    _server.Get("/big", [](const auto&) {
      return host::StudioReply{.Body = std::string(kMiB / 4, 'x'), .Repeats = 4 * kFileMiB};
    });
  }

  double ThroughLibrary() {
    return Timed([&] {
      std::latch ended(1);
      transport::DownloadExtension::DownloadAsync(_client, {{_server.Url("/big"), _path}}, true, 4, [](const auto&) {
      }).OnDone([&](const auto&) { ended.count_down(); });
      ended.wait();
    });
  }

  double ThroughBareCurl() {
    return Timed([&] {
      std::string buffer(kMiB, '\0');
      const std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(_path.c_str(), "wb"), std::fclose);
      std::setvbuf(file.get(), buffer.data(), _IOFBF, buffer.size());
      const std::unique_ptr<CURL, void (*)(CURL*)> easy(curl_easy_init(), curl_easy_cleanup);
      curl_easy_setopt(easy.get(), CURLOPT_URL, _server.Url("/big").c_str());
      curl_easy_setopt(easy.get(), CURLOPT_PROXY, "");
      curl_easy_setopt(easy.get(), CURLOPT_BUFFERSIZE, 256L * 1024);
      curl_easy_setopt(easy.get(), CURLOPT_WRITEDATA, file.get());
      curl_easy_perform(easy.get());
    });
  }

  // Starts the threads and pages the code in, which is no cost of the file.
  void WarmUp() {
    for (const auto call = _client->Send({.Url = _server.Url("/none")}); !call.IsDone();) std::this_thread::yield();
  }

 private:
  double Timed(const std::function<void()>& download) const {
    const double seconds = SecondsOf(download);
    const auto size = std::filesystem::file_size(_path);
    std::filesystem::remove(_path);
    if (size != kFileMiB * kMiB) throw Error(ErrorKind::Io, "The download is incomplete");
    return seconds;
  }

  host::StudioServer _server;
  const std::shared_ptr<net::HttpClient> _client = net::MakeWebClient();
  const std::filesystem::path _path = std::filesystem::temp_directory_path() / fmt::format("download-{}", getpid());
};

double StatusMiB(std::string_view field) {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.starts_with(field)) return std::stod(line.substr(field.size())) / 1024;
  }
  throw Error(ErrorKind::NotFound, "The system does not tell the memory in use");
}

Measurement MeasureMemory() {
  Downloads downloads;
  downloads.WarmUp();
  const double before = StatusMiB("VmRSS:");
  downloads.ThroughLibrary();
  const double peak = StatusMiB("VmHWM:");
  return {peak - before, fmt::format("{:.1f} MiB before, {:.1f} MiB at the peak", before, peak)};
}

Measurement MeasureTime() {
  Downloads downloads;
  return Ratio({"download", [&] { return downloads.ThroughLibrary(); }},
               {"libcurl", [&] { return downloads.ThroughBareCurl(); }});
}

}  // namespace
}  // namespace quillmoor::bench

int main(int argc, char** argv) {
  using namespace quillmoor::bench;
  // Memory first: a later download would reuse what an earlier one has freed.
  return RunRows(argc, argv, {{"download_memory_mib", 8, MeasureMemory}, {"download", 1.15, MeasureTime}});
}
