#pragma once

#include <optional>
#include <string>

#include "quillmoor/platform/async/task.h"

// One file over plain web requests, either way.

namespace quillmoor::kit {

// Any thread may call it; its tasks complete on a worker.
class HttpDownload {
 public:
  // Whether the local file now holds the server's content, after at most `retry` attempts and at least one. Failures
  // are logged and leave the file as it was. With `checkEtag`, the file's MD5 is offered as its entity tag. An attempt
  // fails when its body delivers less than the settings' `SlowestDownloadRate` for their `LongestDownloadStall`, or
  // grows past `mostBytes`. It waits behind other requests to its host, as a file download does.
  static Task<bool> Download(std::string url, std::string localFile, bool checkEtag, int retry = 1,
                             std::optional<std::size_t> mostBytes = {});

  // As `Download` without the entity tag check and the limit, but writes into the file itself, which a failed attempt
  // leaves as far as whole pieces of 64 KiB arrived. The next attempt, or the next call, asks only for the rest, when
  // the host gave a validator for the file (see ResumableFile). True only for the host's whole file.
  static Task<bool> DownloadResuming(std::string url, std::string localFile, int retry = 1);
};

class HttpUpload {
 public:
  // Posts the file as a multipart form and gives the reply's body, which the settings' `MostReplyBytes` limits. Throws
  // for every failure, an error status included. It blocks until a worker has completed the request, so call it neither
  // from a worker nor during play.
  static std::string Upload(const std::string& url, const std::string& path);
};

}  // namespace quillmoor::kit
