/*
 * Holds the part of JSON storage that does not depend on the record type: moving texts to and from
 * files, plain or encrypted. Plain loading lets errors out to the caller. Encrypted loading hands
 * the text to a callback and logs or swallows each Error, so the caller's result keeps its initial
 * value.
 */
#include "quillmoor/kit/storage/json_util.h"

#include "quillmoor/kit/storage/crypt_util.h"
#include "quillmoor/kit/storage/file_util.h"
#include "quillmoor/platform/base/error.h"
#include "quillmoor/platform/base/log.h"
#include "quillmoor/platform/base/text.h"

namespace quillmoor::kit {
namespace {

void LogEmpty(const std::string& path) {
  LogError("File content is empty:{}", path);
}

}  // namespace

void JsonUtil::SaveText(std::string_view text, const std::string& path) {
  FileUtil::WriteFile(path, text);
}

std::string JsonUtil::LoadText(const std::string& path) {
  auto text = FileUtil::ReadFile(path);
  if (text.empty()) LogEmpty(path);
  return text;
}

void JsonUtil::SaveEncrypted(std::string_view text, const std::string& path, std::string_view secret) {
  SaveText(CryptUtil::EncryptDES(text, secret), path);
}

void JsonUtil::LoadEncrypted(const std::string& path, std::string_view secret, FileErrors fileErrors,
                             const std::function<void(std::string_view)>& parse) {
  try {
    const auto text = CryptUtil::DecryptDES(FileUtil::ReadFile(path), secret);
    // The callback runs inside the try, so a text that decrypts but does not parse is logged like
    // a wrong key.
    text.empty() ? LogEmpty(path) : parse(text);
  } catch (const Error& error) {
    const bool isFileError = error.Kind() == ErrorKind::NotFound || error.Kind() == ErrorKind::Io;
    if (!isFileError || fileErrors == FileErrors::Logged) LogError(Describe(error));
  }
}

json::Value JsonUtil::LoadJsonWithCrypt(const std::string& path, std::string_view secret) {
  json::Value tree;
  // The tree is assigned only after the whole text has parsed, so a failure leaves it null.
  LoadEncrypted(path, secret, FileErrors::Logged, [&](std::string_view text) { tree = json::Read<json::Value>(text); });
  return tree;
}

bool JsonExtensions::IsValidJson(std::string_view jsonString) {
  const auto text = Trim(jsonString);
  // A bare 7 is JSON as well, so the first character has to rule it out.
  return (text.starts_with('{') || text.starts_with('[')) && json::TryParse(text).has_value();
}

}  // namespace quillmoor::kit
