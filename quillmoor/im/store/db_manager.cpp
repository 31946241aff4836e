#include "quillmoor/im/store/db_manager.h"

#include <fmt/core.h>

#include "quillmoor/im/api/engine_helper.h"
#include "quillmoor/platform/base/files.h"
#include "quillmoor/platform/base/log.h"
#include "quillmoor/platform/engine/app.h"

namespace quillmoor::im {
namespace {

namespace fs = std::filesystem;

// What SQLite keeps beside the file, and last the file itself: a journal left over would otherwise be played into a
// new file.
constexpr std::string_view kParts[] = {"-journal", "-wal", "-shm", ""};

// Kept under another name, so that what might be rescued is not lost. A copy set aside before is what there is to
// rescue, so a later damage is removed instead, journals and all. The file goes last, so that a step that the disk
// refused, taken again, makes the same choice.
void SetAside(const fs::path& path) {
  const auto aside = path.native() + ".damaged";
  const bool keep = !FileExists(aside);
  if (!keep) LogWarning("DBManager: {} is kept as it was set aside before, and the damaged file is removed.", aside);
  for (const auto part : kParts) {
    const auto piece = fs::path(path.native() + std::string(part));
    if (!FileExists(piece)) continue;
    if (keep) {
      RenameFile(piece, aside + std::string(part));
    } else {
      RemoveFile(piece);
    }
  }
}

}  // namespace

std::shared_ptr<DBManager> DBManager::OpenDBForUser(std::int64_t userId) {
  const std::filesystem::path data = App::PersistentDataPath();
  return std::make_shared<DBManager>(userId, data / std::to_string(userId) / "msg.db");
}

DBManager::DBManager(std::int64_t userId, std::filesystem::path plaintextPath, std::string encryptionKey)
    : _userId(userId), _plaintextPath(std::move(plaintextPath)), _encryptionKey(std::move(encryptionKey)) {
  if (!_plaintextPath.has_parent_path()) return;
  const auto folder = _plaintextPath.parent_path();
  CreateFolders(folder);
  // A folder made before it was made private.
  std::error_code ignored;
  fs::permissions(folder, fs::perms::owner_all, ignored);
}

Task<> DBManager::InitializeAsync() {
  return RunOn(_queue, [self = shared_from_this()] { self->Open(); });
}

Task<> DBManager::CloseAsync() {
  return RunOn(_queue, [self = shared_from_this()] {
    self->_db.reset();
    self->_isOpen = false;
  });
}

void DBManager::Open() {
  if (_isOpen) return;
  if (!_encryptionKey.empty()) {
    throw Error(ErrorKind::NotSupported,
                fmt::format("DBManager: This build cannot encrypt the database of user {}.", _userId));
  }
  EngineHelper::Trace("DBManager: Skipping migration from plaintext to encrypted database, encryption key is not set.");
  if (_unfinished != Unfinished::Nothing) {
    FinishFreshStart(FoundWhile::Opening);
  } else {
    try {
      _db.emplace(_plaintextPath);
    } catch (const DamagedStoreError& damage) {
      StartAfresh(damage, FoundWhile::Opening);
    }
  }
  _isOpen = true;
}

// Else chat would stay down for this user for good. The service still has the messages.
void DBManager::StartAfresh(const DamagedStoreError& damage, FoundWhile found) {
  LogWarning("DBManager: The database of user {} cannot be read and is set aside, so chat starts afresh: {}", _userId,
             damage.what());
  _db.reset();
  _unfinished = Unfinished::SettingAside;
  FinishFreshStart(found);
}

// Goes on from the step that the disk refused last time. A file opened before all of the damaged one is aside could
// take in its journal, and one set aside again would replace the damaged copy.
void DBManager::FinishFreshStart(FoundWhile found) {
  if (_unfinished == Unfinished::SettingAside) {
    SetAside(_plaintextPath);
    _unfinished = Unfinished::OpeningEmpty;
  }
  _db.emplace(_plaintextPath);
  _unfinished = Unfinished::Nothing;
  ++_freshStarts;
  OnStartedAfresh.Raise(found);
}

ChatDatabase& DBManager::Db() {
  if (!_isOpen) throw Error(ErrorKind::InvalidOperation, "Call InitializeAsync before using DBManager.");
  if (!_db) FinishFreshStart(FoundWhile::InUse);
  return *_db;
}

}  // namespace quillmoor::im
