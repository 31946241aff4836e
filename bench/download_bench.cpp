#include <algorithm>
#include <fstream>
#include <latch>
#include <thread>

#include <curl/curl.h>
#include <fcntl.h>
#include <fmt/core.h>
#include <unistd.h>

#include "bench/harness.h"
#include "host/studio/studio_server.h"
#include "quillmoor/transport/download/download_extension.h"

namespace quillmoor::bench {
namespace {

constexpr std::size_t kMiB = 1024 * 1024;

// What the client's network thread reads a download with.
constexpr long kReceiveBufferBytes = 256 * 1024;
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
      curl_easy_setopt(easy.get(), CURLOPT_BUFFERSIZE, kReceiveBufferBytes);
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

constexpr int kSmallFiles = 4'000;
constexpr std::size_t kSmallFileBytes = 64 * 1024;

// As many as the client runs to one host at once.
constexpr int kFilesAtOnce = 12;

// A game's many small assets, each to a file of its own.
class SmallFiles {
 public:
  SmallFiles() {
    _server.Get("/small/*", [](const auto&) { return host::StudioReply{.Body = std::string(kSmallFileBytes, 's')}; });
    std::filesystem::create_directories(_folder);
    for (int i = 0; i < kSmallFiles; ++i) {
      const auto name = std::to_string(i);
      _files.push_back({_server.Url("/small/" + name), _folder / name});
    }
  }
  ~SmallFiles() { std::filesystem::remove_all(_folder); }

  Cost ThroughLibrary() {
    return Checked([&] {
      std::latch ended(1);
      transport::DownloadExtension::DownloadAsync(_client, _files, true, kFilesAtOnce, [](const auto&) {
      }).OnDone([&](const auto&) { ended.count_down(); });
      ended.wait();
    });
  }

  // Keeps at most as many transfers in the multi as it has connections, each lane taking the next file as its last
  // one ends, so that libcurl queues nothing.
  Cost ThroughBareCurl() {
    return Checked([&] {
      const std::unique_ptr<CURLM, decltype(&curl_multi_cleanup)> multi(curl_multi_init(), curl_multi_cleanup);
      curl_multi_setopt(multi.get(), CURLMOPT_MAX_HOST_CONNECTIONS, long{kFilesAtOnce});
      std::vector<BareLane> lanes(kFilesAtOnce);
      std::size_t next = 0;
      for (auto& lane : lanes) Start(multi.get(), lane, next++);
      for (std::size_t done = 0; done < _files.size();) {
        int running = 0;
        curl_multi_poll(multi.get(), nullptr, 0, 1000, nullptr);
        curl_multi_perform(multi.get(), &running);
        while (const CURLMsg* message = curl_multi_info_read(multi.get(), &running)) {
          if (message->data.result != CURLE_OK) throw Error(ErrorKind::HttpRequest, "A bare download failed");
          BareLane* lane = nullptr;
          curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &lane);
          curl_multi_remove_handle(multi.get(), message->easy_handle);
          lane->Finish();
          ++done;
          if (next < _files.size()) Start(multi.get(), *lane, next++);
        }
      }
    });
  }

  void WarmUp() { ThroughLibrary(); }

 private:
  // libcurl hands a body over in pieces of at most 16 KiB, which a lane gathers in a buffer that it keeps, so that it
  // writes each file at once.
  struct BareLane {
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> Handle{curl_easy_init(), curl_easy_cleanup};
    int File = -1;
    std::string Body;

    void Finish() {
      const auto written = write(File, Body.data(), Body.size());
      close(std::exchange(File, -1));
      if (written != static_cast<ssize_t>(Body.size())) throw Error(ErrorKind::Io, "A bare download could not write");
      Body.clear();
    }
  };

  static std::size_t Gather(char* data, std::size_t, std::size_t size, void* lane) {
    static_cast<BareLane*>(lane)->Body.append(data, size);
    return size;
  }

  void Start(CURLM* multi, BareLane& lane, std::size_t file) {
    lane.File = open(_files[file].Path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (lane.File < 0) throw Error(ErrorKind::Io, "A bare download could not open its file");
    CURL* const easy = lane.Handle.get();
    curl_easy_setopt(easy, CURLOPT_URL, _files[file].Url.c_str());
    curl_easy_setopt(easy, CURLOPT_PROXY, "");
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    // The client's receive buffer for downloads, which takes a file in one read where the default takes four.
    curl_easy_setopt(easy, CURLOPT_BUFFERSIZE, kReceiveBufferBytes);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, Gather);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &lane);
    curl_easy_setopt(easy, CURLOPT_PRIVATE, &lane);
    curl_multi_add_handle(multi, easy);
  }

  // Removes the files afterwards, which is no cost of the download.
  Cost Checked(const std::function<void()>& download) const {
    const auto cost = CostOf(download);
    for (const auto& file : _files) {
      if (std::filesystem::file_size(file.Path) != kSmallFileBytes) throw Error(ErrorKind::Io, "A file is incomplete");
      std::filesystem::remove(file.Path);
    }
    return cost;
  }

  host::StudioServer _server;
  const std::shared_ptr<net::HttpClient> _client = net::MakeWebClient();
  const std::filesystem::path _folder =
      std::filesystem::temp_directory_path() / fmt::format("small-downloads-{}", getpid());
  std::vector<transport::DownloadExtension::UrlAndPath> _files;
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

Measurement MeasureSmallFiles() {
  SmallFiles files;
  files.WarmUp();
  std::vector<double> cpu[2];
  const auto contender = [&](int side, Cost (SmallFiles::*download)()) {
    return [&, side, download] {
      const auto cost = (files.*download)();
      cpu[side].push_back(cost.CpuSeconds);
      return cost.Seconds;
    };
  };
  auto measurement = Ratio({"download", contender(0, &SmallFiles::ThroughLibrary)},
                           {"libcurl", contender(1, &SmallFiles::ThroughBareCurl)});
  const auto perFile = [](std::vector<double> seconds) {
    std::ranges::sort(seconds);
    return seconds[seconds.size() / 2] / kSmallFiles * 1e6;
  };
  measurement.Details +=
      fmt::format("; processor time a file {:.0f} µs against {:.0f} µs, medians", perFile(cpu[0]), perFile(cpu[1]));
  return measurement;
}

// In processor time of the client's side: the test server does the same work for both sides, so its threads are left
// out. The ratio in processor time of the whole process, the server's threads among them, is given beside it.
Measurement MeasureSmallFilesProcessorTime() {
  SmallFiles files;
  files.WarmUp();
  std::vector<Cost> costs[2];
  const auto contender = [&](int side, Cost (SmallFiles::*download)()) {
    return [&, side, download] { return costs[side].emplace_back((files.*download)()).ClientCpuSeconds; };
  };
  auto measurement = Ratio({"download", contender(0, &SmallFiles::ThroughLibrary)},
                           {"libcurl", contender(1, &SmallFiles::ThroughBareCurl)});
  const auto perFile = [&](int side, double Cost::* seconds) {
    std::vector<double> all;
    for (const auto& cost : costs[side]) all.push_back(cost.*seconds / kSmallFiles * 1e6);
    return Median(all);
  };
  std::vector<double> wholeProcess;
  for (std::size_t round = 0; round < costs[0].size(); ++round) {
    wholeProcess.push_back(costs[0][round].CpuSeconds / costs[1][round].CpuSeconds);
  }
  measurement.Details += fmt::format(
      "; {:.0f} µs a file against {:.0f} µs; the whole process {:.3g}, {:.0f} µs against {:.0f} µs; medians",
      perFile(0, &Cost::ClientCpuSeconds), perFile(1, &Cost::ClientCpuSeconds), Median(wholeProcess),
      perFile(0, &Cost::CpuSeconds), perFile(1, &Cost::CpuSeconds));
  return measurement;
}

}  // namespace
}  // namespace quillmoor::bench

int main(int argc, char** argv) {
  using namespace quillmoor::bench;
  // Memory first: a later download would reuse what an earlier one has freed.
  return RunRows(argc, argv,
                 {{"download_memory_mib", 8, MeasureMemory},
                  {"download", 1.15, MeasureTime},
                  {"download_small_files", 1.15, MeasureSmallFiles},
                  {"download_small_files_cpu", 1.3, MeasureSmallFilesProcessorTime}});
}
