#include "quillmoor/kit/storage/file_util.h"

#include <set>

#include "quillmoor/platform/async/threads.h"
#include "quillmoor/platform/base/app_static.h"
#include "quillmoor/platform/base/encoding.h"
#include "quillmoor/platform/base/files.h"
#include "quillmoor/platform/base/log.h"
#include "quillmoor/platform/base/mutex.h"
#include "quillmoor/platform/crypto/digest.h"
#include "quillmoor/platform/engine/app.h"
#include "quillmoor/platform/engine/java.h"

namespace quillmoor::kit {
namespace {

// The files folders that this run has cleared.
AppStatic<Guarded<std::set<std::string>>> cleared;

// The engine clears its data folder of what killed writes left, and the kit the files folder, the first time it is
// asked for in a run: before anything is written to it.
void ClearOnce(const std::string& folder) {
  const auto data = App::PersistentDataPath();
  if (folder == data || IsInsideFolder(folder, data)) return;
  if (!cleared->With([&](auto& folders) { return folders.insert(folder).second; })) return;
  PostToWorker([folder] { RemoveLeftoverReplacements(folder); });
}

}  // namespace

std::string FileUtil::ReadFile(const std::string& path) {
  return ReadFileText(path);
}

std::string FileUtil::ReadByte(const std::string& path) {
  return ReadFileBytes(path);
}

bool FileUtil::Exists(const std::string& path) {
  return FileExists(path);
}

bool FileUtil::WriteFile(const std::string& path, std::string_view text) {
  if (IsInsideFolder(path, App::PackagedAssetsPath())) {
    LogError("无法在非编辑器平台中向streamingAssetsPath写入数据");
    return false;
  }
  ReplaceFile(path, text);
  return true;
}

bool FileUtil::WriteByte(const std::string& path, std::string_view bytes) {
  if (!IsInsideFolder(path, App::PersistentDataPath())) {
    LogError("无法在非编辑器平台中向persistentDataPath以外的路径写入数据");
    return false;
  }
  ReplaceFile(path, bytes);
  return true;
}

std::string FileUtil::GetMD5HashFromFile(const std::string& path) {
  return Exists(path) ? ToUpperHex(crypto::Md5OfFile(path)) : "";
}

std::string FileUtil::InternalPersistentPath() {
  try {
    auto folder = Java::CurrentActivity().Call<JavaObject>("getFilesDir").Call<std::string>("toString");
    ClearOnce(folder);
    return folder;
  } catch (const std::exception& error) {
    LogError(Describe(error));
    return App::PersistentDataPath();
  }
}

}  // namespace quillmoor::kit
