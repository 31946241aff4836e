#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "quillmoor/kit/http/output_file.h"
#include "quillmoor/platform/net/http_client.h"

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
// Only one download at a time may work on a file and its validator; it may do so on any thread.
class ResumableFile {
 public:
  // Where the body of an answer starts.
  struct Start {
    // The bytes of the kept part, which the body follows; 0 when the file starts anew.
    std::int64_t From = 0;

    // The whole file's length, when the answer tells it.
    std::optional<std::int64_t> Total;

    // The body's, when the answer tells it.
    std::optional<std::int64_t> Length;
  };

  // The file that a body goes to. It is opened at `Start::From` when the writer first asks for it, so that a writer
  // that has the whole body in hand can wait for its turn at the disk before it touches the file. Whatever the writer
  // leaves unopened or open, the fetch opens and closes once the writer is done.
  class Output {
   public:
    OutputFile& Open();
    void Close();

   private:
    friend class ResumableFile;
    Output(ResumableFile& file, const net::HttpResponseHead& answer, std::int64_t from, bool isWhole)
        : _file(file), _answer(answer), _from(from), _isWhole(isWhole) {}

    ResumableFile& _file;
    const net::HttpResponseHead& _answer;
    const std::int64_t _from;
    const bool _isWhole;
    std::optional<OutputFile> _opened;
    bool _closed = false;
  };

  // Writes the body into the file and gives how many bytes it wrote.
  using BodyWriter = std::function<Task<std::int64_t>(net::HttpBody body, Output& file, Start start)>;

  // A file that starts anew. It keeps a validator only while it is longer than `shortestContinued` bytes, since a
  // later attempt continues no shorter part.
  explicit ResumableFile(std::filesystem::path path, std::int64_t shortestContinued = 0)
      : _path(std::move(path)), _shortestContinued(shortestContinued) {}

  // Continues the part on disk when it is longer than `shortestContinued` bytes and its validator was kept.
  static ResumableFile Found(std::filesystem::path path, std::int64_t shortestContinued);

  // The same for a file whose folder has been listed, which tells whether a validator stands beside it: a batch lists
  // each folder once in place of a look for each file.
  static ResumableFile Found(std::filesystem::path path, std::int64_t shortestContinued, bool hasValidator);

  // The files in `folder` that have a validator beside them, from one listing; none for a folder that cannot be read.
  static std::vector<std::filesystem::path> FilesWithValidatorIn(const std::filesystem::path& folder);

  // A file that starts anew and keeps no validator, for one whose validator's name belongs to another file.
  static ResumableFile WithoutValidator(std::filesystem::path path);

  // 0 when the file starts anew.
  std::int64_t KeptLength() const { return _kept; }

  // One try at the file, on `request`: asks for the rest of the kept part, and asks again for the whole file when the
  // answer does not show that the part belongs to it. A whole file's validator is kept while its body is written
  // (unless no later attempt would continue a part of the file), and forgotten once the file is whole. Throws the
  // status error of an answer that is no success, an error of kind InvalidData for a range that starts elsewhere than
  // the kept part ends, what the client and `write` throw, and an error of kind Io for a body that ends before the file
  // does; what was written stays.
  static Task<> Fetch(ResumableFile file, std::shared_ptr<const net::HttpClient> client, net::HttpRequest request,
                      BodyWriter write);

  // Once the file is whole, or given up.
  void Forget();

  // Beside the file: "<file name>.validator".
  static std::filesystem::path ValidatorPath(const std::filesystem::path& file);

  // The file whose validator `path` names, if it names one.
  static std::optional<std::filesystem::path> FileOfValidator(const std::filesystem::path& path);

  // Of files that download side by side, all spelt one way ("/" between folders): whether `name` is one of `taken`,
  // or a folder that holds one.
  static bool IsTaken(const std::set<std::string>& taken, const std::string& name);

  // Whether the validator of `file` would take the name of another file, as IsTaken tells. Such a file keeps no
  // validator (WithoutValidator) or is given another name, so that no download touches another's file.
  static bool ValidatorWouldTouch(const std::set<std::string>& taken, const std::string& file);

  // False where `path` can name neither a validator nor anything inside a folder named like one, which tells that no
  // validator touches it, however it is spelt.
  static bool MayNameValidator(const std::filesystem::path& path);

 private:
  // How the answer to a request with the Range of the kept part goes on.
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

  // Adds the Range and If-Range headers of a continuation.
  void Ask(net::HttpRequest& request) const;

  // Throws as `Fetch` does. A 416 completes the file only when it gives the kept length as the file's.
  Plan Judge(const net::HttpResponseHead& answer) const;

  // The same file, without its part.
  ResumableFile Anew() const;

  // Before the body of a whole file is written, once the file has been emptied: keeps the answer's validator, or
  // forgets the one kept, so that no validator ever stands beside a part of another file.
  void KeepValidatorOf(const net::HttpResponseHead& answer);

  std::filesystem::path _path;
  std::int64_t _shortestContinued = 0;
  std::int64_t _kept = 0;
  std::string _validator;
  bool _keepsValidator = true;

  // False while it is known that no validator stands beside the file, which spares asking the disk again.
  bool _mayHaveValidator = true;
};

}  // namespace quillmoor::kit
