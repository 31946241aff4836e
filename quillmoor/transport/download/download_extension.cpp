#include "quillmoor/transport/download/download_extension.h"

#include <array>

#include "quillmoor/kit/settings.h"
#include "quillmoor/platform/base/files.h"
#include "quillmoor/transport/download/output_file.h"

namespace quillmoor::transport {
namespace {

using DownloadProgress = DownloadExtension::DownloadProgress;
using BatchDownloadProgress = DownloadExtension::BatchDownloadProgress;

constexpr std::size_t kChunkSize = 1024 * 1024;

// Changing workers wakes another thread, which is too dear to do for every chunk.
constexpr std::size_t kChunksPerYield = 16;

// A shorter file is quicker to fetch anew than to ask about.
constexpr std::int64_t kLongestRefetched = 2 * 1024 * 1024;

constexpr int kPartialContent = 206;
constexpr int kRangeNotSatisfiable = 416;

struct Batch {
  std::shared_ptr<const net::HttpClient> Client;
  std::vector<DownloadExtension::UrlAndPath> Files;
  bool Resume = false;
  DownloadExtension::ProgressCallback OnProgress;
  DownloadExtension::FileCallback OnFileCompleted;

  std::shared_ptr<BatchDownloadProgress> Progress = std::make_shared<BatchDownloadProgress>();
  std::atomic<std::size_t> NextFile = 0;

  // One for each file, written by whoever fetches that file.
  std::vector<std::exception_ptr> Failures;
};

struct FileJob {
  std::shared_ptr<Batch> Owner;
  std::size_t Index = 0;

  const DownloadExtension::UrlAndPath& File() const { return Owner->Files[Index]; }
  DownloadProgress& Report() const { return Owner->Progress->DownloadProgress[Index]; }

  std::int64_t ResumeOffset() const {
    std::error_code missing;
    const auto length = static_cast<std::int64_t>(std::filesystem::file_size(File().Path, missing));
    return Owner->Resume && !missing && length > kLongestRefetched ? length : 0;
  }

  void CountChunk(std::size_t length) const {
    const auto received = Report().ReceivedBytes += static_cast<std::int64_t>(length);
    if (const auto total = Report().TotalFileSize.Get()) {
      Report().ProgressPercentage.Set(*total == 0 ? 100
                                                  : static_cast<double>(received) / static_cast<double>(*total) * 100);
    }
    if (Owner->OnProgress) Owner->OnProgress(Owner->Progress);
  }
};

// The network thread fills one buffer while this writes the other. However it ends, the body goes with it, and that
// ends the transfer.
Task<> WriteBody(FileJob job, net::HttpBody body) {
  OutputFile file(job.File().Path, job.Report().ReceivedBytes);
  std::array buffers{std::make_shared<std::string>(kChunkSize, '\0'), std::make_shared<std::string>(kChunkSize, '\0')};
  std::array chunks{body.Fill(buffers[0]), body.Fill(buffers[1])};
  for (std::size_t count = 0, length = kChunkSize; length == kChunkSize; ++count) {
    const auto turn = count % 2;
    // With a disk slower than the network this would otherwise keep its worker for the whole file.
    if (count % kChunksPerYield == kChunksPerYield - 1) co_await WorkerThread();
    length = co_await chunks[turn];
    file.Write(std::string_view(*buffers[turn]).substr(0, length));
    chunks[turn] = body.Fill(buffers[turn]);
    job.CountChunk(length);
  }
  file.Close();
}

// `offset` is the length of what is on disk to be continued, or 0.
Task<> DownloadFileCoreAsync(FileJob job, std::int64_t offset) {
  auto& report = job.Report();
  report.ReceivedBytes = offset;
  const auto settings = kit::Settings::Current();
  net::HttpRequest request{.Url = job.File().Url,
                           .LongestStall = settings->LongestDownloadStall,
                           .LeastBytesPerSecond = settings->SlowestDownloadRate,
                           .IsFileDownload = true};
  if (offset > 0) request.Headers.Add("Range", "bytes=" + std::to_string(offset) + "-");
  auto reply = co_await job.Owner->Client->Open(std::move(request));
  const auto range = reply.ContentRange();

  if (offset > 0 && reply.Status == kRangeNotSatisfiable) {
    if (range.CompleteLength.value_or(offset) != offset) co_await DownloadFileCoreAsync(job, 0);
    co_return;
  }
  reply.EnsureSuccess();
  const bool partial = reply.Status == kPartialContent;
  if (partial && range.From != offset) {
    throw Error(ErrorKind::InvalidData, "The server sent another range than was asked for");
  }
  const auto total = partial ? range.CompleteLength : reply.ContentLength();
  report.TotalFileSize.Set(total);
  if (!partial) report.ReceivedBytes = 0;

  co_await WriteBody(job, std::move(reply.Body));
  if (!reply.Decoded && report.ReceivedBytes < total.value_or(0)) {
    throw Error(ErrorKind::Io, "The download ended before the end of the file");
  }
}

// Takes the next file that nobody has taken, until there are none.
Task<> DownloadInTurn(std::shared_ptr<Batch> batch) {
  for (FileJob job{batch}; (job.Index = batch->NextFile++) < batch->Files.size();) {
    co_await WorkerThread();
    try {
      co_await DownloadFileCoreAsync(job, job.ResumeOffset());
      ++batch->Progress->CompletedFiles;
      if (batch->OnFileCompleted) batch->OnFileCompleted(job.File());
    } catch (...) {
      batch->Failures[job.Index] = std::current_exception();
    }
  }
}

void Prepare(Batch& batch) {
  for (const auto& [url, path] : batch.Files) {
    if (!path.has_parent_path())
      throw Error(ErrorKind::InvalidArgument, "No folder to download into: " + path.string());
    CreateFolders(path.parent_path());
    batch.Progress->DownloadProgress.emplace_back(url);
    ++batch.Progress->TotalFiles;
  }
  batch.Failures.resize(batch.Files.size());
}

}  // namespace

Task<> DownloadExtension::DownloadAsync(std::shared_ptr<const net::HttpClient> client,
                                        std::vector<UrlAndPath> urlAndPaths, bool resumeDownload,
                                        std::int32_t maxConcurrency, ProgressCallback progress,
                                        FileCallback fileCompleted) {
  if (!client) throw Error(ErrorKind::MissingArgument, "There is no HTTP client to download with");
  if (maxConcurrency < 1) throw Error(ErrorKind::OutOfRange, "At least one file must be downloaded at a time");
  const auto batch = std::make_shared<Batch>(std::move(client), std::move(urlAndPaths), resumeDownload,
                                             std::move(progress), std::move(fileCompleted));
  Prepare(*batch);

  std::vector<Task<>> lanes(std::min(maxConcurrency, batch->Progress->TotalFiles));
  for (auto& lane : lanes) lane = DownloadInTurn(batch);
  co_await WhenAll(std::move(lanes));
  for (const auto& failure : batch->Failures) {
    if (failure) std::rethrow_exception(failure);
  }
}

}  // namespace quillmoor::transport
