#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "quillmoor/platform/async/task.h"

namespace quillmoor::kit {

// Mirrors a folder of a server into the folder of that name under the persistent-data folder, as the server's
// "manifest.json" lists it. Any thread may call it; its tasks complete on a worker.
class FileSync {
 public:
  enum class FileSyncResult { UpToDate, Downloaded, DownloadFailed };

  // By local path.
  using Results = std::map<std::string, FileSyncResult>;

  // Deletes the files that are not listed and downloads those that differ. A manifest that is missing, malformed or
  // points outside the folder gives no results and touches no other file; one that lists a file twice is an error.
  static Task<Results> SyncFileWithServer(std::string remoteUrl, std::string syncFolder);

  // Syncs, and gives the local paths of the files that were downloaded.
  static Task<std::vector<std::string>> Refresh(std::string remoteUrl, std::string syncFolder);

  // Whether there are results, and no failure among them.
  static bool IsSyncSuccessful(const Results& results);

  // Joins with exactly one "/" at each seam.
  static std::string Combine(std::string_view a, std::string_view b);
  static std::string Combine(std::string_view a, std::string_view b, std::string_view c) {
    return Combine(a, Combine(b, c));
  }
};

}  // namespace quillmoor::kit
