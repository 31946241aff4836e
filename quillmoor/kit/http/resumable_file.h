#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "quillmoor/platform/net/http_message.h"

namespace quillmoor::kit {

// What a download keeps of a file so that a later attempt, even in a later run, can ask only for the rest: the part on
// disk, and beside it the validator that the host gave with the file (its strong entity tag, else its date). The rest
// is asked for only if the file is still the one the part came from (If-Range), and is taken only when the answer
// shows that it is.
//
// A part without a validator is fetched anew: nothing could tell a file that changed between the attempts, and its
// old start and new end would pass for the whole file. The same goes for a part of a reply whose content coding the
// client undid, since the host's ranges count the coded bytes.
//
// One download at a time may use a file's; any thread.
class ResumableFile {
 public:
  // How the answer to the request that `Ask` completed goes on.
  enum class Plan {
    // The whole file follows.
    Write,
    // The rest follows.
    Append,
    // The kept part is the whole file: nothing follows.
    Complete,
    // The answer does not show that the kept part belongs to the host's file: ask again without it.
    StartAnew,
  };

  // A file that starts anew.
  explicit ResumableFile(std::filesystem::path path) : _path(std::move(path)) {}

  // Continues the part on disk when it is longer than `shortestContinued` bytes and its validator was kept.
  static ResumableFile Found(std::filesystem::path path, std::int64_t shortestContinued);

  const std::filesystem::path& Path() const { return _path; }

  // 0 when the file starts anew.
  std::int64_t KeptLength() const { return _kept; }

  // Adds the Range and If-Range headers of a continuation.
  void Ask(net::HttpRequest& request) const;

  // Throws the status error of an answer that is no success, and an error of kind InvalidData for a range that starts
  // elsewhere than the kept part ends. A 416 completes the file only when it gives the kept length as the file's.
  Plan Judge(const net::HttpResponseHead& answer) const;

  // Before the body of a whole file is written, once the file has been emptied: keeps the answer's validator, or
  // forgets the one kept, so that no validator ever stands beside a part of another file.
  void KeepValidatorOf(const net::HttpResponseHead& answer) const;

  // Once the file is whole, or given up.
  void Forget() const;

  // Beside the file: "<file name>.validator".
  static std::filesystem::path ValidatorPath(const std::filesystem::path& file);

 private:
  std::filesystem::path _path;
  std::int64_t _kept = 0;
  std::string _validator;
};

}  // namespace quillmoor::kit
