#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "quillmoor/im/api/chat_clients.h"
#include "quillmoor/im/store/models.h"

namespace quillmoor::im {

class ChatDatabase;
class ConversationCache;
class DBManager;
enum class FoundWhile;

// The user's conversations: pulls messages into the store page by page, keeps the counts, and applies and reports read
// progress. Any thread may call it. Tasks complete and events are raised on workers.
class MessageController : public std::enable_shared_from_this<MessageController> {
 public:
  // Follows the store from the start: when it starts afresh, a pull from the first cursor follows, at once where the
  // store was in use, and the cached conversations wait for it.
  static std::shared_ptr<MessageController> Create(std::shared_ptr<DBManager> dbManager,
                                                   const std::shared_ptr<IMClientController>& imClientController,
                                                   std::unique_ptr<MessageClient> messageClient);
  ~MessageController();

  // The cached conversations, by id.
  std::vector<ConversationPtr> GetConversations() const;
  // Null for a conversation without messages.
  ConversationPtr GetConversation(const std::string& conversationId) const;

  // The newest `limit` stored messages, oldest first.
  Task<std::vector<MessagePtr>> GetRecentMessagesFromConversation(std::string conversationId, std::int32_t limit);

  // Marks the conversation read up to this message, whose `IsRead` is set when the call returns. The service is told in
  // the background.
  Task<> MarkMessageAsRead(MessagePtr message);
  bool IsMessageFromSelf(const MessageModel& message) const { return message.SenderId == _userId; }

  // Also for each conversation that the pull after a fresh start brings back, with the counts of what it brought.
  Event<const ConversationPtr&> OnConversationUpdated;
  // Also for each conversation that the pull after a fresh start did not bring back by the service's end: neither
  // the store nor the service has a message of it.
  Event<const ConversationPtr&> OnConversationDeleted;
  // For each pulled message, once its page is stored and counted.
  Event<const MessagePtr&> OnMessageReceived;

  // The rest is for IMClientController.

  // Loads the stored conversations and starts a pull, unless the store started afresh meanwhile, which started one. The
  // store must be open.
  Task<> Initialize();

  // Pulls in the background and logs a failure. However many requests come after a pull has read its cursor, one more
  // follows it.
  void FetchMessages(bool withConversationProgress);
  bool IsFetching() const { return _fetchingRequests > 0; }

  // Applies, in the background, read progress that the service announced.
  void UpdateConversationProgress(const std::string& conversationId, std::int64_t readMessageId);
  Task<> NotifyServerConversationRead(std::string conversationId);

  Task<> DeleteMessagesFromConversation(std::string conversationId);
  Task<> DeleteMessagesFromUser(std::int64_t userId);
  Task<> DeleteMessagesFromGroup(const std::string& groupId);
  Task<> DeleteMessagesExceptFrom(std::vector<std::int64_t> userIds, std::vector<std::string> groupIds);

 private:
  class ReadProgress;

  // Where a pull begins, read in one turn of the store's queue.
  struct PullStart {
    std::int64_t Cursor = 0;
    std::uint64_t FreshStarts = 0;
    // The requests that it serves, and whether one of them asked for read progress.
    int Requests = 0;
    bool WithConversationProgress = false;
  };

  // A page of a pull, as the store takes it.
  struct Page {
    std::vector<MessagePtr> Messages;
    std::int64_t Cursor = 0;
    std::vector<std::pair<std::string, std::int64_t>> ReadMarks;
    // The service has nothing after it.
    bool Eos = false;
  };

  MessageController(std::shared_ptr<DBManager> dbManager, const std::shared_ptr<IMClientController>& imClientController,
                    std::unique_ptr<MessageClient> messageClient);

  void OnStoreStartedAfresh(FoundWhile found);
  Task<> ServeFetchRequests();
  PullStart BeginPull(ChatDatabase& db);
  Task<> FetchMessagesInner(PullStart start);
  std::vector<MessagePtr> ToModels(std::vector<Message> messages, const ReadProgress& progress) const;
  // Fails once the store that the pull began with has started afresh.
  Task<> ReceivePage(Page page, std::uint64_t freshStarts);
  // Gives the number of messages that became read.
  Task<std::int32_t> UpdateConversationProgress(ConversationPtr conversation, std::int64_t readMessageId);
  void AnnounceUpdate(const ConversationPtr& conversation);

  const std::shared_ptr<DBManager> _dbManager;
  const std::unique_ptr<MessageClient> _messageClient;
  const std::int64_t _userId;
  const std::shared_ptr<ConversationCache> _conversations;
  // Set by `Create`.
  Subscription _onStoreStartedAfresh;

  // Requests not yet served, the one being served included.
  std::atomic<int> _fetchingRequests = 0;
  std::atomic<bool> _fetchWithConversationProgress = false;
};

}  // namespace quillmoor::im
