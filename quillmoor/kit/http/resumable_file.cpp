#include "quillmoor/kit/http/resumable_file.h"

#include "quillmoor/platform/base/error.h"
#include "quillmoor/platform/base/files.h"

namespace quillmoor::kit {
namespace {

constexpr std::string_view kValidatorExtension = ".validator";
constexpr int kPartialContent = 206;
constexpr int kRangeNotSatisfiable = 416;

// A weak tag may not be sent as If-Range, so a file that has only that goes by its date.
std::string ValidatorOf(const net::HttpResponseHead& answer) {
  if (answer.Decoded) return {};
  if (const auto tag = answer.Headers.Get("ETag"); tag && tag->starts_with('"')) return *tag;
  return answer.Headers.Get("Last-Modified").value_or("");
}

bool IsEntityTag(std::string_view validator) {
  return validator.starts_with('"');
}

// What no header may hold, which a damaged file beside the download could.
bool IsHeaderValue(std::string_view validator) {
  return validator.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
}

bool IsMissing(const std::filesystem::path& path) {
  std::error_code unknown;
  return std::filesystem::symlink_status(path, unknown).type() == std::filesystem::file_type::not_found;
}

// Of an answer that is a success; absent for a body that the client decoded, whose length the host does not give.
std::optional<std::int64_t> TotalLengthOf(const net::HttpResponseHead& answer) {
  if (answer.Decoded) return std::nullopt;
  return answer.Status == kPartialContent ? answer.ContentRange().CompleteLength : answer.ContentLength();
}

}  // namespace

ResumableFile ResumableFile::Found(std::filesystem::path path, std::int64_t shortestContinued) {
  const bool hasValidator = !IsMissing(ValidatorPath(path));
  return Found(std::move(path), shortestContinued, hasValidator);
}

ResumableFile ResumableFile::Found(std::filesystem::path path, std::int64_t shortestContinued, bool hasValidator) {
  ResumableFile file(std::move(path), shortestContinued);
  // Most files have no validator, which this tells without a look at the file.
  if (!hasValidator) {
    file._mayHaveValidator = false;
    return file;
  }
  std::error_code missing;
  const auto length = static_cast<std::int64_t>(std::filesystem::file_size(file._path, missing));
  if (missing || length <= shortestContinued) return file;
  try {
    file._validator = ReadFileBytes(ValidatorPath(file._path));
  } catch (const Error&) {
    return file;
  }
  if (!file._validator.empty() && IsHeaderValue(file._validator)) file._kept = length;
  return file;
}

ResumableFile ResumableFile::WithoutValidator(std::filesystem::path path) {
  ResumableFile file(std::move(path));
  file._keepsValidator = file._mayHaveValidator = false;
  return file;
}

Task<> ResumableFile::Fetch(ResumableFile file, std::shared_ptr<const net::HttpClient> client, net::HttpRequest request,
                            BodyWriter write) {
  // Only a continuation may have to ask again, so only it keeps the request and sends a copy.
  const bool mayAskAgain = file._kept > 0;
  auto asked = mayAskAgain ? request : std::move(request);
  file.Ask(asked);
  auto answer = co_await client->Open(std::move(asked));
  const auto plan = file.Judge(answer);
  if (plan == Plan::StartAnew) {
    co_await Fetch(file.Anew(), std::move(client), std::move(request), std::move(write));
    co_return;
  }
  if (plan == Plan::Complete) {
    file.Forget();
    co_return;
  }

  const Start start{
      .From = plan == Plan::Append ? file._kept : 0, .Total = TotalLengthOf(answer), .Length = answer.ContentLength()};
  Output output(file, answer, start.From, plan == Plan::Write);
  const auto written = co_await write(std::move(answer.Body), output, start);
  output.Close();
  if (start.From + written < start.Total.value_or(0)) {
    throw Error(ErrorKind::Io, "The download ended before the end of the file");
  }
  file.Forget();
}

OutputFile& ResumableFile::Output::Open() {
  if (_opened) return *_opened;
  _opened.emplace(_file._path, _from);
  if (_isWhole) _file.KeepValidatorOf(_answer);
  return *_opened;
}

void ResumableFile::Output::Close() {
  if (std::exchange(_closed, true)) return;
  Open().Close();
}

void ResumableFile::Forget() {
  if (_mayHaveValidator) RemoveFile(ValidatorPath(_path));
  _mayHaveValidator = false;
}

std::vector<std::filesystem::path> ResumableFile::FilesWithValidatorIn(const std::filesystem::path& folder) {
  std::vector<std::filesystem::path> files;
  std::error_code unreadable;
  for (std::filesystem::directory_iterator entry(folder, unreadable), end; !unreadable && entry != end;
       entry.increment(unreadable)) {
    if (auto file = FileOfValidator(entry->path().filename())) files.push_back(folder / *file);
  }
  return files;
}

std::filesystem::path ResumableFile::ValidatorPath(const std::filesystem::path& file) {
  return std::filesystem::path(file) += kValidatorExtension;
}

std::optional<std::filesystem::path> ResumableFile::FileOfValidator(const std::filesystem::path& path) {
  const auto& name = path.native();
  if (!name.ends_with(kValidatorExtension) || !path.has_filename()) return std::nullopt;
  return name.substr(0, name.size() - kValidatorExtension.size());
}

bool ResumableFile::IsTaken(const std::set<std::string>& taken, const std::string& name) {
  const auto inside = taken.lower_bound(name + "/");
  return taken.contains(name) || (inside != taken.end() && inside->starts_with(name + "/"));
}

bool ResumableFile::ValidatorWouldTouch(const std::set<std::string>& taken, const std::string& file) {
  return IsTaken(taken, ValidatorPath(file));
}

// Spelling a path another way adds or leaves out "." and "..", never a name.
bool ResumableFile::MayNameValidator(const std::filesystem::path& path) {
  return std::filesystem::absolute(path).native().find(kValidatorExtension) != std::string::npos;
}

void ResumableFile::Ask(net::HttpRequest& request) const {
  if (_kept == 0) return;
  request.Headers.Add("Range", "bytes=" + std::to_string(_kept) + "-");
  request.Headers.Add("If-Range", _validator);
}

ResumableFile::Plan ResumableFile::Judge(const net::HttpResponseHead& answer) const {
  const auto range = answer.ContentRange();
  // A bare 416 tells nothing of the file; one whose length differs tells that it changed.
  if (_kept > 0 && answer.Status == kRangeNotSatisfiable) {
    return range.CompleteLength == _kept ? Plan::Complete : Plan::StartAnew;
  }
  answer.EnsureSuccess();
  if (answer.Status != kPartialContent) return Plan::Write;
  if (range.From != _kept) throw Error(ErrorKind::InvalidData, "The server sent another range than was asked for");
  if (_kept == 0) return Plan::Write;
  // A host that ignores If-Range sends the rest of whatever file it has now.
  const auto given = answer.Headers.Get(IsEntityTag(_validator) ? "ETag" : "Last-Modified");
  return !answer.Decoded && given.value_or(_validator) == _validator ? Plan::Append : Plan::StartAnew;
}

ResumableFile ResumableFile::Anew() const {
  ResumableFile file(_path, _shortestContinued);
  file._keepsValidator = _keepsValidator;
  file._mayHaveValidator = _mayHaveValidator;
  return file;
}

void ResumableFile::KeepValidatorOf(const net::HttpResponseHead& answer) {
  if (!_keepsValidator) return;
  // Writing one would cost a flush for a file that no later attempt continues.
  const auto total = TotalLengthOf(answer);
  const bool continuable = !total || *total > _shortestContinued;
  if (const auto validator = continuable ? ValidatorOf(answer) : std::string(); !validator.empty()) {
    ReplaceFile(ValidatorPath(_path), validator);
    _mayHaveValidator = true;
  } else {
    Forget();
  }
}

}  // namespace quillmoor::kit
