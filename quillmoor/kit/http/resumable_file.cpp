#include "quillmoor/kit/http/resumable_file.h"

#include "quillmoor/platform/base/error.h"
#include "quillmoor/platform/base/files.h"

namespace quillmoor::kit {
namespace {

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

}  // namespace

ResumableFile ResumableFile::Found(std::filesystem::path path, std::int64_t shortestContinued) {
  ResumableFile file(std::move(path));
  std::error_code missing;
  const auto length = static_cast<std::int64_t>(std::filesystem::file_size(file._path, missing));
  if (missing || length <= shortestContinued || !FileExists(ValidatorPath(file._path))) return file;
  try {
    file._validator = ReadFileBytes(ValidatorPath(file._path));
  } catch (const Error&) {
    return file;
  }
  if (!file._validator.empty() && IsHeaderValue(file._validator)) file._kept = length;
  return file;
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

void ResumableFile::KeepValidatorOf(const net::HttpResponseHead& answer) const {
  const auto validator = ValidatorOf(answer);
  validator.empty() ? RemoveFile(ValidatorPath(_path)) : ReplaceFile(ValidatorPath(_path), validator);
}

void ResumableFile::Forget() const {
  RemoveFile(ValidatorPath(_path));
}

std::filesystem::path ResumableFile::ValidatorPath(const std::filesystem::path& file) {
  return std::filesystem::path(file) += ".validator";
}

}  // namespace quillmoor::kit
