#include "quillmoor/kit/http/http_files.h"

#include "quillmoor/kit/http/output_file.h"
#include "quillmoor/kit/http/resumable_file.h"
#include "quillmoor/kit/settings.h"
#include "quillmoor/kit/storage/file_util.h"
#include "quillmoor/platform/async/blocking.h"
#include "quillmoor/platform/base/date_time.h"
#include "quillmoor/platform/base/files.h"
#include "quillmoor/platform/base/log.h"
#include "quillmoor/platform/base/text.h"
#include "quillmoor/platform/net/http_client.h"

namespace quillmoor::kit {
namespace {

constexpr int kNotModified = 304;
constexpr std::size_t kPieceSize = 64 * 1024;

// Gives the number of bytes written.
template <class File>
Task<std::int64_t> SaveBody(net::HttpBody body, File& file) {
  const auto piece = std::make_shared<std::string>(kPieceSize, '\0');
  std::int64_t written = 0;
  for (auto count = kPieceSize; count == kPieceSize;) {
    count = co_await body.Fill(piece);
    file.Write({piece->data(), count});
    written += static_cast<std::int64_t>(count);
  }
  co_return written;
}

// A download asks for a file that anybody may fetch, and carries nothing of the player's but the MD5 of a copy, so its
// server may hand it on to another host. An upload carries a file of the player's, so it stays on its host.
std::shared_ptr<net::HttpClient> DownloadClient() {
  return net::MakeWebClient(/*decompress=*/true, net::RedirectRule::AnyHost);
}

net::HttpRequest FileRequest(std::string url, std::optional<std::size_t> mostBytes) {
  const auto settings = Settings::Current();
  return {.Url = std::move(url),
          .MostBodyBytes = mostBytes,
          .LongestStall = settings->LongestDownloadStall,
          .LeastBytesPerSecond = settings->SlowestDownloadRate,
          .IsFileDownload = true};
}

Task<> Fetch(std::string url, std::string localFile, bool checkEtag, std::optional<std::size_t> mostBytes) {
  co_await WorkerThread();
  CreateFolders(std::filesystem::path(localFile).parent_path());
  auto request = FileRequest(std::move(url), mostBytes);
  if (checkEtag) request.Headers.Add("If-None-Match", FileUtil::GetMD5HashFromFile(localFile));
  auto response = co_await DownloadClient()->Open(std::move(request));
  if (checkEtag && response.Status == kNotModified) {
    LogInfo("File not changed: {}", localFile);
    co_return;
  }
  response.EnsureSuccess();
  FileReplacement file(localFile);
  co_await SaveBody(std::move(response.Body), file);
  file.Commit();
}

Task<> FetchRest(std::string url, std::string localFile) {
  co_await WorkerThread();
  CreateFolders(std::filesystem::path(localFile).parent_path());
  co_await ResumableFile::Fetch(ResumableFile::Found(localFile, 0), DownloadClient(),
                                FileRequest(std::move(url), std::nullopt),
                                [](net::HttpBody body, ResumableFile::Output& file, ResumableFile::Start) {
                                  return SaveBody(std::move(body), file.Open());
                                });
}

// Logs each failure, and gives whether an attempt succeeded.
Task<bool> Attempt(int retry, std::function<Task<>()> fetch) {
  for (int attempt = 0; attempt < std::max(retry, 1); ++attempt) {
    try {
      co_await fetch();
      co_return true;
    } catch (const std::exception& error) {
      LogInfo(Describe(error));
    }
  }
  co_return false;
}

net::HttpRequest FormWithFile(const std::string& url, const std::string& path) {
  const auto boundary = fmt::format("{:X}", DateTime::Now().SinceYearOne().count());
  const auto fileName = Split(path, '\\').back();
  return {.Method = "POST",
          .Url = url,
          .Headers = {{"Content-Type", "multipart/form-data;charset=utf-8;boundary=" + boundary}},
          .Body = fmt::format("\r\n--{0}\r\n"
                              "Content-Disposition:form-data;name=\"file\";filename=\"{1}\"\r\n"
                              "Content-Type:application/octet-stream\r\n\r\n"
                              "{2}\r\n--{0}--\r\n",
                              boundary, fileName, FileUtil::ReadByte(path)),
          .MostBodyBytes = Settings::Current()->MostReplyBytes};
}

}  // namespace

Task<bool> HttpDownload::Download(std::string url, std::string localFile, bool checkEtag, int retry,
                                  std::optional<std::size_t> mostBytes) {
  return Attempt(retry, [=] { return Fetch(url, localFile, checkEtag, mostBytes); });
}

Task<bool> HttpDownload::DownloadResuming(std::string url, std::string localFile, int retry) {
  return Attempt(retry, [=] { return FetchRest(url, localFile); });
}

std::string HttpUpload::Upload(const std::string& url, const std::string& path) {
  const auto response = BlockOn(net::MakeWebClient()->Send(FormWithFile(url, path)));
  response.EnsureSuccess();
  return ToValidUtf8(WithoutBom(response.Body));
}

}  // namespace quillmoor::kit
