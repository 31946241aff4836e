#pragma once

#include <set>
#include <string>
#include <vector>

#include "quillmoor/im/store/models.h"
#include "quillmoor/im/store/sqlite.h"

namespace quillmoor::im {

struct ConversationWithStats {
  std::string ConversationId;
  // Of any one of its messages.
  std::int64_t SenderId = 0;
  std::int64_t RecipientId = 0;
  std::int32_t TotalMessageCount = 0;
  std::int32_t UnreadCount = 0;
};

// One user's open chat file: contacts, messages and the pull cursor. Its calls block, so it is reached through the
// queue of a DBManager. Each change is made whole or not at all.
class ChatDatabase {
 public:
  explicit ChatDatabase(const std::filesystem::path& path);

  // Makes one change of several.
  void InTransaction(const std::function<void()>& work) { _connection.InTransaction(work); }

  // 0 before the first page.
  std::int64_t GetMessageCursor();

  // A message that is already stored stays as it is, read mark and all, and a repeat within the list counts once. Gives
  // the messages that were new. A negative cursor keeps the stored one.
  std::vector<MessagePtr> SaveMessages(const std::vector<MessagePtr>& messageModels, std::int64_t cursor);
  // Replaces the contacts that are already stored.
  void SaveContacts(const std::vector<ContactPtr>& contacts);

  // Messages without a conversation id belong to none.
  std::vector<ConversationWithStats> GetConversations();

  // Up to `limit` messages beyond the cursor, nearest first.
  std::vector<MessagePtr> GetMessagesFromConversation(const std::string& conversationId, std::int64_t cursor,
                                                      std::int32_t limit, bool ascending);

  // The newest read message before the first unread one, or null.
  MessagePtr GetConversationReadProgress(const std::string& conversationId);

  // These give the number of messages changed.
  std::int32_t MarkConversationRead(const std::string& conversationId, std::int64_t readMessageId);
  std::int32_t DeleteConversation(const std::string& conversationId);

  // Gives the ids of the conversations deleted.
  std::vector<std::string> DeleteConversationExcept(const std::set<std::string>& keepConversations);

 private:
  std::vector<std::string> ConversationIds();

  SqlConnection _connection;
};

}  // namespace quillmoor::im
