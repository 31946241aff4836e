#pragma once

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "quillmoor/im/store/chat_database.h"

namespace quillmoor::im {

// The conversations and their counts, kept in step with the store. Any thread may look one up. The calls that take the
// database change both in one turn of the store's queue, so no other change comes between the two. It raises nothing:
// each call gives what its caller has to announce.
class ConversationCache {
 public:
  // By conversation id, the newest message that counts as read.
  using ReadMarks = std::vector<std::pair<std::string, std::int64_t>>;

  struct Change {
    ConversationPtr Conversation;
    // Empty when only the unread count fell.
    std::vector<MessagePtr> NewMessages;
  };

  struct SavedPage {
    // Those that were not stored before.
    std::vector<MessagePtr> Added;
    std::vector<Change> Changes;
  };

  struct Marked {
    std::int32_t Messages = 0;
    bool CountFell = false;
  };

  ConversationCache(std::int64_t userId, std::weak_ptr<IMClientController> client)
      : _userId(userId), _client(std::move(client)) {}

  std::vector<ConversationPtr> All() const;
  ConversationPtr Find(const std::string& id) const;

  // Adds the stored conversations that are not cached yet.
  void Load(ChatDatabase& db);

  // For a store that starts afresh: each conversation stays, with its counts, until a page brings its messages again,
  // which sets the counts anew.
  void StartAfresh();
  // Once a pull has come to the service's end, those of the conversations above that no page brought back are gone
  // from the service as well as from the store. Gives those, which leave the cache.
  std::vector<ConversationPtr> RemoveThoseNotPulledAgain();

  // Counts only the messages that were not stored before. Gives the page's conversations in the order of their first
  // new messages, then the others that a mark changed.
  SavedPage SavePage(ChatDatabase& db, const std::vector<MessagePtr>& messages, std::int64_t cursor,
                     const ReadMarks& marks);
  Marked MarkRead(ChatDatabase& db, const std::string& id, std::int64_t readMessageId);

  // These give the conversations that left the cache.
  ConversationPtr Delete(ChatDatabase& db, const std::string& id);
  std::vector<ConversationPtr> DeleteExcept(ChatDatabase& db, const std::set<std::string>& keep);

 private:
  std::vector<Change> Count(const std::vector<MessagePtr>& messages);
  ConversationPtr Add(const ConversationWithStats& stats);
  ConversationPtr Remove(const std::string& id);

  const std::int64_t _userId;
  const std::weak_ptr<IMClientController> _client;
  Guarded<std::map<std::string, ConversationPtr>> _byId;
  // Of a store that started afresh, in the store's turns only.
  std::set<std::string> _notPulledAgain;
};

}  // namespace quillmoor::im
