/*
 * Stores keyed values in the engine's preferences and files through the kit's file utility, and
 * lets both agents be replaced. Each change to the preferences is saved before the call returns,
 * so a run of changes costs one save apiece. Before a write, missing parent folders are made, but
 * by a different rule for text than for bytes.
 */
#include "quillmoor/services/facades/data_helper.h"

#include "quillmoor/kit/storage/file_util.h"
#include "quillmoor/platform/base/files.h"
#include "quillmoor/platform/engine/app.h"
#include "quillmoor/platform/engine/preferences.h"
#include "quillmoor/services/facades/log_helper.h"

namespace quillmoor::services {
namespace {

using kit::FileUtil;

// A bare file name has no parent path, and then there is no folder to make.
void SolvePath(const std::filesystem::path& file) {
  if (file.has_parent_path()) CreateFolders(file.parent_path());
}

}  // namespace

bool ConcreteDataFileAgent::HasKey(std::string_view key) {
  return Preferences::HasKey(key);
}

void ConcreteDataFileAgent::SetInt(std::string_view key, int value) {
  Preferences::SetInt(key, value);
  Save();
}

int ConcreteDataFileAgent::GetInt(std::string_view key, int defaultValue) {
  return Preferences::GetInt(key, defaultValue);
}

void ConcreteDataFileAgent::SetString(std::string_view key, std::string value) {
  Preferences::SetString(key, std::move(value));
  Save();
}

std::string ConcreteDataFileAgent::GetString(std::string_view key, std::string defaultValue) {
  return Preferences::GetString(key, std::move(defaultValue));
}

void ConcreteDataFileAgent::SetFloat(std::string_view key, float value) {
  Preferences::SetFloat(key, value);
  Save();
}

float ConcreteDataFileAgent::GetFloat(std::string_view key, float defaultValue) {
  return Preferences::GetFloat(key, defaultValue);
}

void ConcreteDataFileAgent::DeleteKey(std::string_view key) {
  Preferences::DeleteKey(key);
  Save();
}

void ConcreteDataFileAgent::Save() {
  Preferences::Save();
}

void ConcreteDataFileAgent::DeleteData() {
  Preferences::DeleteAll();
  Save();
}

std::string ConcreteDataFileAgent::InternalPersistentPath() {
  return FileUtil::InternalPersistentPath();
}

void ConcreteDataFileAgent::WriteFile(const std::string& path, std::string_view contents) {
  // Packaged assets are the one place where no folder is made for a text file.
  if (!IsInsideFolder(path, App::PackagedAssetsPath())) SolvePath(path);
  FileUtil::WriteFile(path, contents);
}

std::string ConcreteDataFileAgent::ReadFile(const std::string& path) {
  return FileUtil::ReadFile(path);
}

void ConcreteDataFileAgent::WriteByte(const std::string& path, std::string_view contents) {
  // Stricter than for text: folders are made only below the persistent data path.
  if (IsInsideFolder(path, App::PersistentDataPath())) SolvePath(path);
  FileUtil::WriteByte(path, contents);
}

std::string ConcreteDataFileAgent::ReadByte(const std::string& path) {
  return FileUtil::ReadByte(path);
}

bool ConcreteDataFileAgent::Exists(const std::string& path) {
  return FileUtil::Exists(path);
}

void ConcreteDataFileAgent::DeleteFile(const std::string& path) {
  RemoveFile(path);
}

// Neither agent may be null, because the forwarding methods use them without a check.
void DataHelper::Init(std::shared_ptr<IDataAgent> dataAgent, std::shared_ptr<IFileAgent> fileAgent, bool force) {
  // The exchange tests and sets the flag in one step, so of two threads that call first, one wins
  // and the other is refused. A forced call sets the flag too. A refused call logs an error and
  // drops its agents.
  if (_isInit.exchange(true) && !force) {
    return LogHelper::Instance().LogError(
        "请勿重复设置数据代理，如果需要重置代理，请将force参数改为true强制设置，重复设置数据代理可能造成当前数据状态丢"
        "失");
  }
  _dataAgent.Set(std::move(dataAgent));
  _fileAgent.Set(std::move(fileAgent));
}

}  // namespace quillmoor::services
