#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "quillmoor/platform/net/http_client.h"

namespace quillmoor::transport {

// Downloads batches of files, and continues those that are partly on disk while the host shows that they have not
// changed (see kit::ResumableFile). It does not check what it downloads and does not retry. Besides the HTTP client's
// time-out, which counts from when a file has a connection, a file fails when its body delivers less than the
// settings' `SlowestDownloadRate` for their `LongestDownloadStall`. Any thread may start a batch.
class DownloadExtension {
 public:
  struct UrlAndPath {
    std::string Url;
    std::filesystem::path Path;
  };

  // Live: it keeps changing while any thread reads it.
  struct DownloadProgress {
    const std::string Url;

    // Absent while the server has not told it.
    Guarded<std::optional<std::int64_t>> TotalFileSize;

    // Counts what was on disk before.
    std::atomic<std::int64_t> ReceivedBytes = 0;

    // Absent without a total, and before the first chunk.
    Guarded<std::optional<double>> ProgressPercentage;
  };

  struct BatchDownloadProgress {
    // In the order of the input.
    std::deque<DownloadExtension::DownloadProgress> DownloadProgress;
    std::int32_t TotalFiles = 0;
    std::atomic<std::int32_t> CompletedFiles = 0;
  };

  using ProgressCallback = std::function<void(const std::shared_ptr<const BatchDownloadProgress>&)>;
  using FileCallback = std::function<void(const UrlAndPath&)>;

  // Makes the folders, then fetches `maxConcurrency` files at a time in the order given. `progress` is called after
  // each chunk of 1 MiB, or of the rest of a file of known length, and `fileCompleted` after each file, which is then
  // the host's whole file. Both run on workers, possibly side by side.
  //
  // A file that fails, or whose callback throws, stays as far as it was written and stops no other; when all have
  // ended, the task fails with the error of the first such file. A file whose validator would have the name of another
  // file of the batch is always fetched whole, so that neither touches the other.
  static Task<> DownloadAsync(std::shared_ptr<const net::HttpClient> client, std::vector<UrlAndPath> urlAndPaths,
                              bool resumeDownload, std::int32_t maxConcurrency, ProgressCallback progress = {},
                              FileCallback fileCompleted = {});
};

}  // namespace quillmoor::transport
