#pragma once

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#include "quillmoor/im/store/chat_database.h"
#include "quillmoor/platform/async/task.h"
#include "quillmoor/platform/base/event.h"

namespace quillmoor::im {

// Where damage to the file was found: as the store opened, or by work on the open store.
enum class FoundWhile { Opening, InUse };

// One user's chat store, held by a shared_ptr. Opening, closing and every use take turns on one queue, in the order of
// the calls, which any thread may make. Tasks complete on a worker, outside the queue. The file is not encrypted.
//
// A file that SQLite finds damaged, or whose tables are not those that the store makes, is set aside under another
// name and the store starts afresh on an empty one. Where the disk refuses a step of that, the work or the opening at
// hand fails with the disk's error: a store that found the damage in use stays open without a file, and one that found
// it as it opened stays closed. The next use or opening takes the refused step again before anything else, so no work
// ever runs on the damaged file, nor without a file.
class DBManager : public std::enable_shared_from_this<DBManager> {
 public:
  // The store "msg.db" in the user's own folder below the app's data.
  static std::shared_ptr<DBManager> OpenDBForUser(std::int64_t userId);

  // Makes the file's folder and opens nothing. A store that is given a key refuses to open, for SQLite has no cipher.
  DBManager(std::int64_t userId, std::filesystem::path plaintextPath, std::string encryptionKey = {});

  // Each does nothing when the store already is as asked. A failed opening leaves the store closed.
  Task<> InitializeAsync();
  Task<> CloseAsync();

  // Closes in the background.
  void Dispose() { CloseAsync().Forget(); }

  // Calls `work` with the ChatDatabase; nothing else touches the store meanwhile. Fails while the store is closed.
  // Where SQLite finds the file damaged, the work fails and the store starts afresh.
  template <class F>
  auto WithDb(F work) {
    return Use(std::move(work), OnDamage::Fail);
  }

  // The same for work that holds on any store, such as saving contacts or deleting: where the file is found damaged,
  // the work is done again on the empty one.
  template <class F>
  auto WithAnyDb(F work) {
    return Use(std::move(work), OnDamage::RunAgain);
  }

  // How often the store has started afresh. Work that reads it inside `WithDb` and finds it changed later knows that
  // the store it began with is gone.
  std::uint64_t FreshStarts() const { return _freshStarts; }

  // Raised in the queue's turn, once the empty file is open, so a handler must not wait for the store.
  Event<FoundWhile> OnStartedAfresh;

 private:
  // What work that met damage does once the store has started afresh.
  enum class OnDamage { Fail, RunAgain };
  // The part of a fresh start that the disk refused last.
  enum class Unfinished { Nothing, SettingAside, OpeningEmpty };

  template <class F>
  auto Use(F work, OnDamage onDamage) {
    return RunOn(_queue, [self = shared_from_this(), work = std::move(work), onDamage] {
      try {
        return std::invoke(work, self->Db());
      } catch (const DamagedStoreError& damage) {
        self->StartAfresh(damage, FoundWhile::InUse);
        if (onDamage == OnDamage::Fail) throw;
      }
      return std::invoke(work, self->Db());
    });
  }

  void Open();
  void StartAfresh(const DamagedStoreError& damage, FoundWhile found);
  void FinishFreshStart(FoundWhile found);
  ChatDatabase& Db();

  const std::int64_t _userId;
  const std::filesystem::path _plaintextPath;
  const std::string _encryptionKey;
  const SerialQueue _queue;
  // On the queue only. `_db` is set while the store is open, unless a fresh start is unfinished. That one stays due
  // across a close, so that the opening which finishes it still announces it.
  bool _isOpen = false;
  std::optional<ChatDatabase> _db;
  Unfinished _unfinished = Unfinished::Nothing;
  std::atomic<std::uint64_t> _freshStarts = 0;
};

}  // namespace quillmoor::im
