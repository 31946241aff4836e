#include "quillmoor/transport/download/download_extension.h"

#include <algorithm>
#include <array>

#include "quillmoor/kit/http/output_file.h"
#include "quillmoor/kit/http/resumable_file.h"
#include "quillmoor/kit/settings.h"
#include "quillmoor/platform/base/files.h"

namespace quillmoor::transport {
namespace {

using DownloadProgress = DownloadExtension::DownloadProgress;
using BatchDownloadProgress = DownloadExtension::BatchDownloadProgress;
using kit::ResumableFile;

constexpr std::size_t kChunkSize = 1024 * 1024;

// Changing workers wakes another thread, which is too dear to do for every chunk.
constexpr std::size_t kChunksPerYield = 16;

// A shorter file is quicker to fetch anew than to ask about.
constexpr std::int64_t kLongestRefetched = 2 * 1024 * 1024;

constexpr int kPartialContent = 206;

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

  ResumableFile Kept() const {
    return Owner->Resume ? ResumableFile::Found(File().Path, kLongestRefetched) : ResumableFile(File().Path);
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

// Enough for the rest of the file when its length is known, since most files are far smaller than a chunk. One byte
// more lets the first chunk end the body, without a read that gives nothing.
std::size_t BufferSize(std::optional<std::int64_t> total, std::int64_t received, bool decoded) {
  if (!total || decoded) return kChunkSize;
  return static_cast<std::size_t>(std::clamp<std::int64_t>(*total - received + 1, 1, kChunkSize));
}

// The network thread fills one buffer while this writes the other. However it ends, the body goes with it, and that
// ends the transfer.
Task<> WriteBody(FileJob job, net::HttpBody body, kit::OutputFile& file, std::size_t bufferSize) {
  std::array buffers{std::make_shared<std::string>(bufferSize, '\0'), std::make_shared<std::string>(bufferSize, '\0')};
  std::array chunks{body.Fill(buffers[0]), body.Fill(buffers[1])};
  for (std::size_t count = 0, length = bufferSize; length == bufferSize; ++count) {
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

Task<> DownloadFileCoreAsync(FileJob job, ResumableFile kept) {
  auto& report = job.Report();
  report.ReceivedBytes = kept.KeptLength();
  const auto settings = kit::Settings::Current();
  net::HttpRequest request{.Url = job.File().Url,
                           .LongestStall = settings->LongestDownloadStall,
                           .LeastBytesPerSecond = settings->SlowestDownloadRate,
                           .IsFileDownload = true};
  kept.Ask(request);
  auto reply = co_await job.Owner->Client->Open(std::move(request));
  const auto plan = kept.Judge(reply);
  if (plan == ResumableFile::Plan::StartAnew) {
    co_await DownloadFileCoreAsync(job, ResumableFile(kept.Path()));
    co_return;
  }
  if (plan == ResumableFile::Plan::Complete) {
    kept.Forget();
    co_return;
  }

  const bool append = plan == ResumableFile::Plan::Append;
  const auto total = reply.Status == kPartialContent ? reply.ContentRange().CompleteLength : reply.ContentLength();
  report.TotalFileSize.Set(total);
  if (!append) report.ReceivedBytes = 0;
  kit::OutputFile file(kept.Path(), report.ReceivedBytes);
  if (!append) kept.KeepValidatorOf(reply);

  co_await WriteBody(job, std::move(reply.Body), file, BufferSize(total, report.ReceivedBytes, reply.Decoded));
  if (!reply.Decoded && report.ReceivedBytes < total.value_or(0)) {
    throw Error(ErrorKind::Io, "The download ended before the end of the file");
  }
  kept.Forget();
}

// Takes the next file that nobody has taken, until there are none.
Task<> DownloadInTurn(std::shared_ptr<Batch> batch) {
  // Each file ends on a worker, so the next goes on there.
  co_await WorkerThread();
  for (FileJob job{batch}; (job.Index = batch->NextFile++) < batch->Files.size();) {
    try {
      co_await DownloadFileCoreAsync(job, job.Kept());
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
