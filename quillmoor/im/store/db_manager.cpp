#include "quillmoor/im/store/db_manager.h"

#include <fmt/core.h>

#include "quillmoor/im/api/engine_helper.h"
#include "quillmoor/platform/base/files.h"
#include "quillmoor/platform/engine/app.h"

namespace quillmoor::im {

std::shared_ptr<DBManager> DBManager::OpenDBForUser(std::int64_t userId) {
  const std::filesystem::path data = App::PersistentDataPath();
  return std::make_shared<DBManager>(userId, data / std::to_string(userId) / "msg.db");
}

DBManager::DBManager(std::int64_t userId, std::filesystem::path plaintextPath, std::string encryptionKey)
    : _userId(userId), _plaintextPath(std::move(plaintextPath)), _encryptionKey(std::move(encryptionKey)) {
  if (_plaintextPath.has_parent_path()) CreateFolders(_plaintextPath.parent_path());
}

Task<> DBManager::InitializeAsync() {
  return RunOn(_queue, [self = shared_from_this()] { self->Open(); });
}

Task<> DBManager::CloseAsync() {
  return RunOn(_queue, [self = shared_from_this()] { self->_db.reset(); });
}

void DBManager::Open() {
  if (_db) return;
  if (!_encryptionKey.empty()) {
    throw Error(ErrorKind::NotSupported,
                fmt::format("DBManager: This build cannot encrypt the database of user {}.", _userId));
  }
  EngineHelper::Trace("DBManager: Skipping migration from plaintext to encrypted database, encryption key is not set.");
  _db.emplace(_plaintextPath);
}

ChatDatabase& DBManager::Db() {
  if (!_db) throw Error(ErrorKind::InvalidOperation, "Call InitializeAsync before using DBManager.");
  return *_db;
}

}  // namespace quillmoor::im
