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

// One user's chat store, held by a shared_ptr. Opening, closing and every use take turns on one queue, in the order of
// the calls, which any thread may make. Tasks complete on a worker, outside the queue. The file is not encrypted.
class DBManager : public std::enable_shared_from_this<DBManager> {
 public:
  // The store "msg.db" in the user's own folder below the app's data.
  static std::shared_ptr<DBManager> OpenDBForUser(std::int64_t userId);

  // Makes the file's folder and opens nothing. A store that is given a key refuses to open, for SQLite has no cipher.
  DBManager(std::int64_t userId, std::filesystem::path plaintextPath, std::string encryptionKey = {});

  // Each does nothing when the store already is as asked.
  Task<> InitializeAsync();
  Task<> CloseAsync();

  // Closes in the background.
  void Dispose() { CloseAsync().Forget(); }

  // Calls `work` with the ChatDatabase; nothing else touches the store meanwhile. Fails while the store is closed.
  // Where SQLite finds the file damaged, the work fails and the store starts afresh.
  template <class F>
  auto WithDb(F work) {
    return Use(std::move(work), false);
  }

  // The same for work that holds on any store, such as saving contacts or deleting: where the file is found damaged,
  // the work is done again on the empty one.
  template <class F>
  auto WithAnyDb(F work) {
    return Use(std::move(work), true);
  }

  // How often a damaged file has been set aside for an empty one. Work that reads it inside `WithDb` and finds it
  // changed later knows that the store it began with is gone.
  std::uint64_t FreshStarts() const { return _freshStarts; }

  // Raised in the queue's turn, once the empty file is open, so a handler must not wait for the store. The argument
  // is false where opening found the damage, and true where work on the open store did.
  Event<bool> OnStartedAfresh;

 private:
  template <class F>
  auto Use(F work, bool again) {
    return RunOn(_queue, [self = shared_from_this(), work = std::move(work), again] {
      try {
        return std::invoke(work, self->Db());
      } catch (const DamagedStoreError& damage) {
        self->StartAfresh(damage, true);
        if (!again) throw;
      }
      return std::invoke(work, self->Db());
    });
  }

  void Open();
  void StartAfresh(const DamagedStoreError& damage, bool whileOpen);
  ChatDatabase& Db();

  const std::int64_t _userId;
  const std::filesystem::path _plaintextPath;
  const std::string _encryptionKey;
  const SerialQueue _queue;
  // On the queue only.
  std::optional<ChatDatabase> _db;
  std::atomic<std::uint64_t> _freshStarts = 0;
};

}  // namespace quillmoor::im
