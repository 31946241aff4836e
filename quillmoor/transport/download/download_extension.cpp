#include "quillmoor/transport/download/download_extension.h"

#include <algorithm>
#include <array>
#include <deque>
#include <optional>
#include <set>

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

// Lets two files at a time be opened and written: a file system spends two to three times the processor time on files
// that eight threads create side by side, and half as much again on two as on one, where one alone would hold up the
// lanes that wait for it. The next in line goes on on the thread that passed the turn, once that thread's coroutine
// has moved on to its next request, which wakes no other thread. At most one file of each lane waits.
class DiskTurns {
 public:
  // Completes at once while a turn is free.
  Task<> Take() {
    const Lock lock(_mutex);
    if (_free > 0) {
      --_free;
      return CompletedTask();
    }
    return _waiting.emplace_back().GetTask();
  }

  void Pass() {
    const auto next = [&]() -> std::optional<CompletionSource<>> {
      const Lock lock(_mutex);
      if (_waiting.empty()) return ++_free, std::nullopt;
      auto first = std::move(_waiting.front());
      _waiting.pop_front();
      return first;
    }();
    if (next) RunAfterContinuations([next = *next] { next.SetValue(); });
  }

 private:
  Mutex _mutex;
  int _free QM_GUARDED_BY(_mutex) = 2;
  std::deque<CompletionSource<>> _waiting QM_GUARDED_BY(_mutex);
};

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

  // The files whose validator would touch another file of the batch (ResumableFile::ValidatorWouldTouch), as the batch
  // compares paths.
  std::set<std::filesystem::path> Overshadowed;

  // When resuming: the files that have a validator beside them, as the batch spells their paths.
  std::set<std::filesystem::path> WithValidator;

  // Taken by a short file once its body is whole; a long one writes each chunk as it comes.
  DiskTurns Disk;
};

// The one spelling of a path that the batch compares, so that "a/./b" and "a/b" are one file. Reads nothing from disk.
std::filesystem::path Compared(const std::filesystem::path& path) {
  return std::filesystem::absolute(path).lexically_normal();
}

struct FileJob {
  std::shared_ptr<Batch> Owner;
  std::size_t Index = 0;

  // The lane's: the body of one short file goes on as the room for the next.
  std::shared_ptr<std::string> BodyRoom = std::make_shared<std::string>();

  const DownloadExtension::UrlAndPath& File() const { return Owner->Files[Index]; }
  DownloadProgress& Report() const { return Owner->Progress->DownloadProgress[Index]; }

  // A file whose validator would take the name of another file of the batch keeps none, and so is never continued.
  ResumableFile Kept() const {
    const auto& path = File().Path;
    if (!Owner->Overshadowed.empty() && Owner->Overshadowed.contains(Compared(path))) {
      return ResumableFile::WithoutValidator(path);
    }
    if (!Owner->Resume) return ResumableFile(path, kLongestRefetched);
    const bool hasValidator = !Owner->WithValidator.empty() && Owner->WithValidator.contains(path);
    return ResumableFile::Found(path, kLongestRefetched, hasValidator);
  }

  void Begin(ResumableFile::Start start) const {
    Report().TotalFileSize.Set(start.Total);
    Report().ReceivedBytes = start.From;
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

// Enough for the rest of the file when its length is known. One byte more lets the first chunk end the body, without a
// read that gives nothing.
std::size_t BufferSize(ResumableFile::Start start) {
  if (!start.Total) return kChunkSize;
  return static_cast<std::size_t>(std::clamp<std::int64_t>(*start.Total - start.From + 1, 1, kChunkSize));
}

// Most files are far smaller than a chunk, and their body has most often come whole with the headers: it is written as
// it came, with no buffer of its own and no copy.
bool IsShort(ResumableFile::Start start) {
  return start.Length && *start.Length < static_cast<std::int64_t>(kChunkSize);
}

void WriteInTurn(DiskTurns& disk, ResumableFile::Output& file, std::string_view bytes) {
  const ScopeExit passing([&] { disk.Pass(); });
  file.Open().Write(bytes);
  file.Close();
}

Task<std::int64_t> WriteShortBody(FileJob job, net::HttpBody body, ResumableFile::Output& file) {
  auto bytes = co_await body.ReadToEnd();
  const auto length = bytes.size();
  co_await job.Owner->Disk.Take();
  WriteInTurn(job.Owner->Disk, file, bytes);
  *job.BodyRoom = std::move(bytes);
  job.CountChunk(length);
  co_return static_cast<std::int64_t>(length);
}

// The network thread fills one buffer while this writes the other. However it ends, the body goes with it, and that
// ends the transfer.
Task<std::int64_t> WriteLongBody(FileJob job, net::HttpBody body, ResumableFile::Output& output,
                                 std::size_t bufferSize) {
  auto& file = output.Open();
  std::array buffers{std::make_shared<std::string>(bufferSize, '\0'), std::make_shared<std::string>(bufferSize, '\0')};
  std::array chunks{body.Fill(buffers[0]), body.Fill(buffers[1])};
  std::int64_t written = 0;
  for (std::size_t count = 0, length = bufferSize; length == bufferSize; ++count) {
    const auto turn = count % 2;
    // With a disk slower than the network this would otherwise keep its worker for the whole file.
    if (count % kChunksPerYield == kChunksPerYield - 1) co_await WorkerThread();
    length = co_await chunks[turn];
    file.Write(std::string_view(*buffers[turn]).substr(0, length));
    chunks[turn] = body.Fill(buffers[turn]);
    written += static_cast<std::int64_t>(length);
    job.CountChunk(length);
  }
  co_return written;
}

Task<std::int64_t> WriteBody(FileJob job, net::HttpBody body, ResumableFile::Output& file, ResumableFile::Start start) {
  job.Begin(start);
  if (IsShort(start)) return WriteShortBody(std::move(job), std::move(body), file);
  return WriteLongBody(std::move(job), std::move(body), file, BufferSize(start));
}

Task<> DownloadFileCoreAsync(FileJob job) {
  auto kept = job.Kept();
  job.Report().ReceivedBytes = kept.KeptLength();
  const auto settings = kit::Settings::Current();
  net::HttpRequest request{.Url = job.File().Url,
                           .LongestStall = settings->LongestDownloadStall,
                           .LeastBytesPerSecond = settings->SlowestDownloadRate,
                           .IsFileDownload = true,
                           .BodyRoom = std::exchange(*job.BodyRoom, {})};
  co_await ResumableFile::Fetch(std::move(kept), job.Owner->Client, std::move(request),
                                [job](net::HttpBody body, ResumableFile::Output& file, ResumableFile::Start start) {
                                  return WriteBody(job, std::move(body), file, start);
                                });
}

// Takes the next file that nobody has taken, until there are none.
Task<> DownloadInTurn(std::shared_ptr<Batch> batch) {
  // Each file ends on a worker, so the next goes on there.
  co_await WorkerThread();
  for (FileJob job{batch}; (job.Index = batch->NextFile++) < batch->Files.size();) {
    try {
      co_await DownloadFileCoreAsync(job);
      ++batch->Progress->CompletedFiles;
      if (batch->OnFileCompleted) batch->OnFileCompleted(job.File());
    } catch (...) {
      batch->Failures[job.Index] = std::current_exception();
    }
  }
}

// Most batches have no path that could name a validator, which spares spelling each path the one way.
void FindOvershadowed(Batch& batch) {
  const auto mayName = [](const DownloadExtension::UrlAndPath& file) {
    return ResumableFile::MayNameValidator(file.Path);
  };
  if (std::ranges::none_of(batch.Files, mayName)) return;
  std::set<std::string> taken;
  for (const auto& file : batch.Files) taken.insert(Compared(file.Path).string());
  for (const auto& file : batch.Files) {
    auto compared = Compared(file.Path);
    if (ResumableFile::ValidatorWouldTouch(taken, compared.string())) batch.Overshadowed.insert(std::move(compared));
  }
}

// Once for all the files of the batch that go into it.
void PrepareFolder(Batch& batch, const std::filesystem::path& folder) {
  CreateFolders(folder);
  if (!batch.Resume) return;
  for (auto& file : ResumableFile::FilesWithValidatorIn(folder)) batch.WithValidator.insert(std::move(file));
}

void Prepare(Batch& batch) {
  std::set<std::filesystem::path> folders;
  for (const auto& [url, path] : batch.Files) {
    if (!path.has_parent_path())
      throw Error(ErrorKind::InvalidArgument, "No folder to download into: " + path.string());
    if (folders.insert(path.parent_path()).second) PrepareFolder(batch, path.parent_path());
    batch.Progress->DownloadProgress.emplace_back(url);
    ++batch.Progress->TotalFiles;
  }
  batch.Failures.resize(batch.Files.size());
  FindOvershadowed(batch);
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
