/*
 * Keeps the grant and the last consent document as two small text files. Read and Write absorb
 * disk errors, so callers see nullopt for a missing and for an unreadable file alike.
 */
#include "quillmoor/services/consent/consent_files.h"

#include "quillmoor/platform/base/files.h"
#include "quillmoor/platform/base/log.h"
#include "quillmoor/platform/base/numbers.h"
#include "quillmoor/platform/engine/app.h"

namespace quillmoor::services::consent {
namespace {

constexpr std::string_view kGrantStateFile = "grant_state.txt";
constexpr std::string_view kCacheFile = "cache.txt";

std::filesystem::path PathOf(std::string_view name) {
  return std::filesystem::path(App::PersistentDataPath()) / "Privacy" / name;
}

std::optional<std::string> Read(std::string_view name, std::string_view whenMissing) {
  const auto path = PathOf(name);
  std::optional<std::string> text;
  if (FileExists(path)) {
    LogFailureOf([&] { text = ReadFileText(path); });
  } else {
    LogInfo("缓存路径{}{}", path.string(), whenMissing);
  }
  return text;
}

bool Write(std::string_view name, std::string_view text) {
  try {
    const auto path = PathOf(name);
    // On the first run the folder does not exist yet, and the file could not be created without
    // it.
    CreateFolders(path.parent_path());
    ReplaceFile(path, text);
    return true;
  } catch (...) {
    LogException(std::current_exception());
    return false;
  }
}

}  // namespace

bool ConsentFiles::ReadGrantState() {
  const auto text = Read(kGrantStateFile, "未获取到隐私的缓存，可能是第一次安装或者清除了数据！");
  // Text that does not parse as a boolean, such as "yes", counts as no grant.
  return text && TryParseBool(*text).value_or(false);
}

void ConsentFiles::WriteGrantState(bool granted) {
  // Goes on only when writing a refusal failed. A grant that could not be written needs no
  // clean-up, as the worst outcome is being asked again.
  if (Write(kGrantStateFile, granted ? "True" : "False") || granted) return;
  // An earlier "True" must not outlive a withdrawal, and even a full disk lets a file be removed.
  LogFailureOf([] { RemoveFile(PathOf(kGrantStateFile)); });
}

std::optional<std::string> ConsentFiles::ReadCache() {
  return Read(kCacheFile, "未获取到隐私的缓存，可能是第一次安装");
}

// The result is dropped on purpose: a failed write is already logged, and the caller goes on
// without a cache.
void ConsentFiles::WriteCache(std::string_view document) {
  Write(kCacheFile, document);
}

}  // namespace quillmoor::services::consent
