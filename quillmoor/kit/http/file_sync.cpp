#include "quillmoor/kit/http/file_sync.h"

#include <algorithm>
#include <set>

#include "quillmoor/kit/http/http_files.h"
#include "quillmoor/kit/http/resumable_file.h"
#include "quillmoor/kit/settings.h"
#include "quillmoor/kit/storage/file_util.h"
#include "quillmoor/platform/base/files.h"
#include "quillmoor/platform/base/log.h"
#include "quillmoor/platform/base/text.h"
#include "quillmoor/platform/engine/app.h"
#include "quillmoor/platform/json/json.h"

namespace quillmoor::kit {
namespace {

namespace fs = std::filesystem;
using FileSyncResult = FileSync::FileSyncResult;

constexpr std::string_view kManifestName = "manifest.json";
constexpr int kManifestAttempts = 3;
constexpr int kFileAttempts = 2;

struct Entry {
  std::string Path;
  std::string Md5;
};
constexpr auto JsonFields(Tag<Entry>) {
  return Fields(Field("path", &Entry::Path), Field("md5", &Entry::Md5));
}

struct Manifest {
  std::optional<std::vector<Entry>> Files;
};
constexpr auto JsonFields(Tag<Manifest>) {
  return Fields(Field("files", &Manifest::Files));
}

// The entry's path in normal form, with "/" between folders. Throws unless it names a file below the root.
std::string SafePath(std::string_view listed) {
  const auto path = fs::path(ReplaceAll(listed, "\\", "/")).lexically_normal();
  if (path.is_absolute() || !path.has_filename() || path == "." || *path.begin() == ".." ||
      listed.find('\0') != std::string_view::npos) {
    throw Error(ErrorKind::InvalidData, fmt::format("The manifest entry \"{}\" is no file inside the folder.", listed));
  }
  return path;
}

// The first folder of the entry's path below the root, or the file itself, that is a symbolic link: what is written
// through one lands wherever it points.
std::optional<fs::path> LinkOnTheWay(const fs::path& root, const fs::path& listed) {
  auto path = root;
  for (const auto& part : listed) {
    path /= part;
    std::error_code absent;
    if (fs::is_symlink(fs::symlink_status(path, absent))) return path;
  }
  return std::nullopt;
}

std::optional<std::vector<Entry>> ReadEntries(const std::string& manifestPath) {
  try {
    auto entries = json::Read<Manifest>(FileUtil::ReadFile(manifestPath)).Files;
    if (!entries) throw Error(ErrorKind::InvalidData, "The manifest has no list of files.");
    for (auto& entry : *entries) entry.Path = SafePath(entry.Path);
    return entries;
  } catch (const Error&) {
    LogInfo("[FileSync]Failed parsing manifest");
    LogException(std::current_exception());
    return std::nullopt;
  }
}

std::set<std::string> ExpectedPaths(const std::vector<Entry>& entries) {
  std::set<std::string> paths;
  for (const auto& entry : entries) {
    if (!paths.insert(entry.Path).second) {
      throw Error(ErrorKind::InvalidArgument, fmt::format("The manifest lists \"{}\" twice.", entry.Path));
    }
  }
  return paths;
}

// Deleting its files leaves a folder standing, which would keep out for ever a file that now has its name.
void RemoveIfOnlyFolders(const fs::path& path) {
  if (!fs::is_directory(fs::symlink_status(path))) return;
  const auto isFolder = [](const fs::directory_entry& found) { return found.is_directory(); };
  if (std::ranges::all_of(fs::recursive_directory_iterator(path), isFolder)) fs::remove_all(path);
}

void DeleteUnlisted(const std::string& localRoot, const std::set<std::string>& expected) {
  LogInfo("[FileSync]deleting existing files in [{}]", localRoot);
  for (const auto& found : fs::recursive_directory_iterator(localRoot)) {
    const auto& path = found.path();
    if (found.is_directory() || path.filename() == kManifestName) continue;
    if (expected.contains(path.lexically_relative(localRoot))) continue;
    LogInfo("Delete: {}", path.string());
    RemoveFile(path);
  }
  LogInfo("[FileSync]delete done");
}

// A name beside `path` that, like the name of its validator, is neither taken nor the folder of a taken one. Both are
// taken from now on.
std::string TakeTemporaryPath(std::string path, std::set<std::string>& taken) {
  do {
    path += "_2";
  } while (ResumableFile::IsTaken(taken, path) || ResumableFile::ValidatorWouldTouch(taken, path));
  taken.insert({path, ResumableFile::ValidatorPath(path)});
  return path;
}

Task<FileSyncResult> SyncFile(std::string url, std::string md5, std::string localName, std::string temporaryName) {
  co_await WorkerThread();
  try {
    RemoveIfOnlyFolders(localName);
    if (!md5.empty() && EqualsIgnoreCase(FileUtil::GetMD5HashFromFile(localName), md5))
      co_return FileSyncResult::UpToDate;
    // A second attempt continues what the first received.
    if (co_await HttpDownload::DownloadResuming(std::move(url), temporaryName, kFileAttempts)) {
      RenameFile(temporaryName, localName);
      LogInfo("[FileSync]Http Download: {}", localName);
      co_return FileSyncResult::Downloaded;
    }
  } catch (const std::exception& error) {
    LogInfo(Describe(error));
  }
  LogFailureOf([&] {
    RemoveFile(temporaryName);
    ResumableFile(temporaryName).Forget();
  });
  LogInfo("[FileSync]download fail : {}", temporaryName);
  co_return FileSyncResult::DownloadFailed;
}

Task<FileSync::Results> SyncEntries(std::vector<Entry> entries, std::string remoteRoot, std::string localRoot) {
  auto taken = ExpectedPaths(entries);
  LogInfo("[FileSync]Syncing {} files", entries.size());
  DeleteUnlisted(localRoot, taken);

  std::map<std::string, Task<FileSyncResult>> files;
  for (const auto& entry : entries) {
    const auto localName = FileSync::Combine(localRoot, entry.Path);
    const auto temporaryName = FileSync::Combine(localRoot, TakeTemporaryPath(entry.Path, taken));
    // Whatever follows a bare "#" would never reach the server.
    const auto url = FileSync::Combine(remoteRoot, ReplaceAll(entry.Path, "#", "%23"));
    if (const auto link = LinkOnTheWay(localRoot, entry.Path)) {
      LogInfo("[FileSync]download fail : {} passes through the link {}", localName, link->string());
      files[localName] = CompletedTask(FileSyncResult::DownloadFailed);
      continue;
    }
    files[localName] = SyncFile(url, entry.Md5, localName, temporaryName);
  }
  FileSync::Results results;
  for (const auto& [localName, file] : files) results[localName] = co_await file;
  co_return results;
}

}  // namespace

Task<FileSync::Results> FileSync::SyncFileWithServer(std::string remoteUrl, std::string syncFolder) {
  const auto localRoot = Combine(App::PersistentDataPath(), syncFolder);
  const auto remoteRoot = Combine(remoteUrl, syncFolder);
  const auto localManifest = Combine(localRoot, kManifestName);
  LogInfo("[FileSync]Starting sync: {} to {}", remoteRoot, localRoot);

  Results results;
  if (co_await HttpDownload::Download(Combine(remoteRoot, kManifestName), localManifest, true, kManifestAttempts,
                                      Settings::Current()->MostReplyBytes)) {
    // A download that was done before it was awaited goes on on the caller's thread.
    co_await WorkerThread();
    auto entries = ReadEntries(localManifest);
    if (!entries) co_return results;
    results = co_await SyncEntries(std::move(*entries), remoteRoot, localRoot);
  }
  LogInfo("[FileSync]Sync done");
  co_return results;
}

Task<std::vector<std::string>> FileSync::Refresh(std::string remoteUrl, std::string syncFolder) {
  std::vector<std::string> downloaded;
  for (const auto& [path, result] : co_await SyncFileWithServer(std::move(remoteUrl), std::move(syncFolder))) {
    if (result == FileSyncResult::Downloaded) downloaded.push_back(path);
  }
  co_return downloaded;
}

bool FileSync::IsSyncSuccessful(const Results& results) {
  return !results.empty() &&
         std::ranges::none_of(results, [](const auto& file) { return file.second == FileSyncResult::DownloadFailed; });
}

std::string FileSync::Combine(std::string_view a, std::string_view b) {
  return fmt::format("{}/{}", TrimEnd(a, '/'), TrimStart(b, '/'));
}

}  // namespace quillmoor::kit
