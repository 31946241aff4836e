/*
 * Pulls messages from the service into the local store and raises events for what changed. A
 * request goes to FetchMessages, which keeps one loop running; the loop reads the stored cursor,
 * asks for page after page, and saves each with its new cursor before it asks for the next. Work
 * on the store takes turns in its queue, while calls to the service and events happen outside
 * those turns. The count of fresh starts ties a pull to the store it began with. Read progress
 * flows both ways: pulled with the messages, and reported when the user reads.
 */
#include "quillmoor/im/message_controller.h"

#include <algorithm>
#include <limits>
#include <unordered_map>

#include "quillmoor/im/api/engine_helper.h"
#include "quillmoor/im/im_client_controller.h"
#include "quillmoor/im/store/conversation_cache.h"
#include "quillmoor/im/store/data_mapper.h"
#include "quillmoor/im/store/db_manager.h"
#include "quillmoor/platform/base/log.h"
#include "quillmoor/platform/base/numbers.h"

namespace quillmoor::im {
namespace {

// A refusal by the service is logged with its status, code and text, and with its response only
// for an internal error. Other failures lack these parts and are described as a whole.
void LogPullFailure(const std::exception_ptr& failure) {
  const auto* refusal = ErrorAs<services::ApiException>(failure);
  if (!refusal) return LogError("Failed to fetch messages: {0}", Describe(failure));
  const auto& result = refusal->Result();
  LogError("Failed to fetch messages, http status: {0}, error code: {1}, msg: {2}", refusal->StatusCode(), result.Error,
           result.Msg.value_or(""));
  if (result.Is(services::CommonErrorCodes::INTERNAL_ERROR)) LogError(LoggedPayload(refusal->Response().value_or("")));
}

// Messages and notifications share one cursor, so it becomes the highest id of both, in whatever
// order they come. From 10, messages 12 and 11 and a notification 14 give 14. An empty page gives
// 10 again, which ends the pull.
std::int64_t CursorAfter(std::int64_t cursor, const std::vector<Message>& messages,
                         const std::vector<Notification>& notifications) {
  for (const auto& message : messages) cursor = std::max(cursor, message.Id);
  for (const auto& notification : notifications) cursor = std::max(cursor, notification.Id);
  return cursor;
}

}  // namespace

// How far the service says the user has read, for the length of one pull.
class MessageController::ReadProgress {
 public:
  // Keeps the first progress that a page carries, and gives it that once: the messages of later pages arrive read, so
  // they leave nothing to mark.
  ConversationCache::ReadMarks TakeFrom(const FetchRecentMessagesResponse& page) {
    if (_readUpTo || !page.ConversationReadProgress) return {};
    ConversationCache::ReadMarks marks;
    for (const auto& [id, text] : *page.ConversationReadProgress) {
      // A text that is no number becomes 0, so it marks nothing as read and does not fail the
      // pull.
      marks.emplace_back(id, TryParseInteger<std::int64_t>(text).value_or(0));
    }
    // Set even when the map is empty, which still counts as the first progress.
    _readUpTo.emplace(marks.begin(), marks.end());
    return marks;
  }

  bool Covers(const MessageModel& message) const {
    if (!_readUpTo || !message.ConversationId) return false;
    const auto entry = _readUpTo->find(*message.ConversationId);
    // A conversation that the service does not list counts as read up to 0. With an entry of 40,
    // message 40 is read and 41 is not.
    return (entry == _readUpTo->end() ? 0 : entry->second) >= message.Id;
  }

 private:
  std::optional<std::unordered_map<std::string, std::int64_t>> _readUpTo;
};

std::shared_ptr<MessageController> MessageController::Create(
    std::shared_ptr<DBManager> dbManager, const std::shared_ptr<IMClientController>& imClientController,
    std::unique_ptr<MessageClient> messageClient) {
  // The subscription has to wait until a shared pointer owns the controller, as weak_from_this is
  // empty before that. The handler holds it weakly: the controller owns the store manager, so a
  // strong reference in the manager's event would keep both alive.
  const std::shared_ptr<MessageController> controller(
      new MessageController(std::move(dbManager), imClientController, std::move(messageClient)));
  controller->_onStoreStartedAfresh =
      controller->_dbManager->OnStartedAfresh.Subscribe([weak = controller->weak_from_this()](FoundWhile found) {
        if (const auto self = weak.lock()) self->OnStoreStartedAfresh(found);
      });
  return controller;
}

MessageController::MessageController(std::shared_ptr<DBManager> dbManager,
                                     const std::shared_ptr<IMClientController>& imClientController,
                                     std::unique_ptr<MessageClient> messageClient)
    : _dbManager(std::move(dbManager)),
      _messageClient(std::move(messageClient)),
      _userId(imClientController->UserId),
      _conversations(std::make_shared<ConversationCache>(_userId, imClientController)) {}

MessageController::~MessageController() = default;

std::vector<ConversationPtr> MessageController::GetConversations() const {
  return _conversations->All();
}

ConversationPtr MessageController::GetConversation(const std::string& conversationId) const {
  return _conversations->Find(conversationId);
}

Task<std::vector<MessagePtr>> MessageController::GetRecentMessagesFromConversation(std::string conversationId,
                                                                                   std::int32_t limit) {
  return _dbManager->WithDb([id = std::move(conversationId), limit](ChatDatabase& db) {
    // The largest possible id as the bound starts the query at the newest end. With messages 1 to
    // 5 and a limit of 2 it gives 5, 4, which the reversal turns into 4, 5.
    auto messages = db.GetMessagesFromConversation(id, std::numeric_limits<std::int64_t>::max(), limit, false);
    std::ranges::reverse(messages);
    return messages;
  });
}

Task<> MessageController::Initialize() {
  const auto self = shared_from_this();
  // Read before the wait for the store's turn, so that a fresh start during the wait shows as a
  // difference.
  const auto freshStarts = _dbManager->FreshStarts();
  // In the store's turn, so that no fresh start comes between the look and the request.
  co_await _dbManager->WithAnyDb([self, freshStarts](ChatDatabase& db) {
    self->_conversations->Load(db);
    // A fresh start since the call has asked for a pull from the first cursor, which serves this call as well.
    if (self->_dbManager->FreshStarts() == freshStarts) self->FetchMessages(true);
  });
}

// The service still has the messages, and how far the user had read them. Nobody deleted a conversation, so none is
// announced as gone before the pull has shown it.
void MessageController::OnStoreStartedAfresh(FoundWhile found) {
  _conversations->StartAfresh();
  // A store found damaged as it opened is loaded and pulled into by whoever opened it.
  if (found == FoundWhile::InUse) FetchMessages(true);
}

void MessageController::FetchMessages(bool withConversationProgress) {
  // The flag goes up before the count, so a pull that counts this request also sees that it wants
  // progress. Only the step from 0 to 1 starts the loop; requests made while it runs just add to
  // the count, and two pulls never overlap.
  if (withConversationProgress) _fetchWithConversationProgress = true;
  if (++_fetchingRequests == 1) ServeFetchRequests().Forget();
}

Task<> MessageController::ServeFetchRequests() {
  const auto self = shared_from_this();
  int served = 0;
  do {
    // At least those asked for until now, should the pull not begin.
    served = _fetchingRequests;
    const auto freshStarts = _dbManager->FreshStarts();
    // A failed pull uses up its requests too, so the loop does not repeat it for ever; a later
    // request tries again.
    try {
      const auto start = co_await _dbManager->WithDb([self](ChatDatabase& db) { return self->BeginPull(db); });
      // More requests may have come while the pull waited for its turn. If 2 are counted here and
      // a third comes during the pull, 3 - 2 leaves 1 and the loop goes round again. At 0 it ends,
      // and the next request starts a new one.
      served = start.Requests;
      co_await FetchMessagesInner(start);
    } catch (...) {
      // A store that started afresh meanwhile has said so, and has asked for the pull that follows.
      if (_dbManager->FreshStarts() == freshStarts) LogPullFailure(std::current_exception());
    }
  } while ((_fetchingRequests -= served) > 0);
}

// A pull that reads the cursor after a request, and asks for every page after it, serves that request.
MessageController::PullStart MessageController::BeginPull(ChatDatabase& db) {
  const auto cursor = db.GetMessageCursor();
  // Braces evaluate from left to right, so the count is read before the flag is taken. A request
  // that comes between the two is not counted here and still gets a pull of its own.
  return {cursor, _dbManager->FreshStarts(), _fetchingRequests, _fetchWithConversationProgress.exchange(false)};
}

Task<> MessageController::FetchMessagesInner(PullStart start) {
  const auto self = shared_from_this();
  auto cursor = start.Cursor;
  auto withConversationProgress = start.WithConversationProgress;
  ReadProgress progress;
  for (bool hasMore = true; hasMore; withConversationProgress = false) {
    EngineHelper::Trace(fmt::format("{0} Fetching messages with cursor: {1}", _userId, cursor));
    auto page = co_await _messageClient->FetchRecentMessagesAsync({cursor, withConversationProgress});
    // Has to come before ToModels, which uses the progress to decide which messages are read.
    auto readMarks = progress.TakeFrom(page);
    auto messages = Present(std::move(page.Messages), "messages");
    const auto notifications = Present(std::move(page.Notifications), "notifications");

    const auto next = CursorAfter(cursor, messages, notifications);
    if (!messages.empty() || !notifications.empty()) {
      EngineHelper::Trace(fmt::format("{0} New cursor: {1}", _userId, next));
    }
    // The page is stored before the next one is asked for. If a pull starts at 10, stores a page
    // up to 13 and then fails, the next pull starts at 13.
    co_await ReceivePage({ToModels(std::move(messages), progress), next, std::move(readMarks), page.Eos},
                         start.FreshStarts);
    // Asking again with the same cursor would bring the same page for ever.
    hasMore = !page.Eos && next > cursor;
    cursor = next;
  }
}

std::vector<MessagePtr> MessageController::ToModels(std::vector<Message> messages, const ReadProgress& progress) const {
  std::vector<MessagePtr> models;
  models.reserve(messages.size());
  for (auto& message : messages) {
    auto& model = *models.emplace_back(DataMapper::ToDBModel(std::move(message)));
    // Own messages are read whatever the progress says. For user 5 and progress 40, message 41
    // from user 9 is unread and 42 from user 5 is read.
    model.IsRead = IsMessageFromSelf(model) || progress.Covers(model);
  }
  return models;
}

Task<> MessageController::ReceivePage(Page page, std::uint64_t freshStarts) {
  const auto self = shared_from_this();
  // The check for a fresh start and the save share one turn, so the store cannot start afresh
  // between them.
  const auto [saved, gone] = co_await _dbManager->WithDb([self, page = std::move(page), freshStarts](ChatDatabase& db) {
    // Its cursor would claim every message before the page for the empty file.
    if (self->_dbManager->FreshStarts() != freshStarts) {
      throw Error(ErrorKind::Cancelled, "The store started afresh during the pull.");
    }
    auto saved = self->_conversations->SavePage(db, page.Messages, page.Cursor, page.ReadMarks);
    // In the same turn, before another fresh start could leave more conversations waiting.
    auto gone = page.Eos ? self->_conversations->RemoveThoseNotPulledAgain() : std::vector<ConversationPtr>{};
    return std::pair(std::move(saved), std::move(gone));
  });
  // Events are raised after the turn, when the page is stored, so a handler finds what it is told
  // about. A change without new messages announces only the update.
  for (const auto& [conversation, newMessages] : saved.Changes) {
    AnnounceUpdate(conversation);
    if (!newMessages.empty()) conversation->NotifyNewMessages(newMessages);
  }
  // A message that a page repeats has been received before.
  for (const auto& message : saved.Added) OnMessageReceived.Raise(message);
  for (const auto& conversation : gone) OnConversationDeleted.Raise(conversation);
}

Task<> MessageController::MarkMessageAsRead(MessagePtr message) {
  const auto self = shared_from_this();
  // Set before the first wait, so the caller sees it at once, even where the conversation is not
  // cached and the rest is skipped.
  message->IsRead = true;
  const auto conversation = message->ConversationId ? GetConversation(*message->ConversationId) : nullptr;
  if (!conversation) co_return;
  const auto marked = co_await UpdateConversationProgress(conversation, message->Id);
  // Nothing is sent when no message became read, so marking the same message again causes no
  // second report.
  if (marked > 0) NotifyServerConversationRead(conversation->Id).Forget();
}

// Sends no report, since this progress came from the service. A conversation that is not cached is
// passed over.
void MessageController::UpdateConversationProgress(const std::string& conversationId, std::int64_t readMessageId) {
  if (auto conversation = GetConversation(conversationId)) {
    UpdateConversationProgress(std::move(conversation), readMessageId).Forget();
  }
}

Task<std::int32_t> MessageController::UpdateConversationProgress(ConversationPtr conversation,
                                                                 std::int64_t readMessageId) {
  const auto self = shared_from_this();
  const auto marked = co_await _dbManager->WithDb([self, id = conversation->Id, readMessageId](ChatDatabase& db) {
    return self->_conversations->MarkRead(db, id, readMessageId);
  });
  if (marked.CountFell) AnnounceUpdate(conversation);
  co_return marked.Messages;
}

Task<> MessageController::NotifyServerConversationRead(std::string conversationId) {
  const auto self = shared_from_this();
  // Reads the progress from the store and not from the caller's message, so after several marks in
  // a row the report carries what is stored by then.
  const auto last = co_await _dbManager->WithDb(
      [conversationId](ChatDatabase& db) { return db.GetConversationReadProgress(conversationId); });
  if (!last || last->Id <= 0) co_return;
  // A failed report is only logged, and the progress in the store stands.
  try {
    EngineHelper::Trace(fmt::format("Notifying server about read progress: {0} {1}", conversationId, last->Id));
    co_await _messageClient->MarkMessagesReadAsync({conversationId, last->Id});
  } catch (...) {
    LogWarning("failed to report read progress: {}", Describe(std::current_exception()));
  }
}

void MessageController::AnnounceUpdate(const ConversationPtr& conversation) {
  OnConversationUpdated.Raise(conversation);
  conversation->NotifyUpdated();
}

Task<> MessageController::DeleteMessagesFromConversation(std::string conversationId) {
  const auto self = shared_from_this();
  const auto removed = co_await _dbManager->WithAnyDb(
      [self, conversationId](ChatDatabase& db) { return self->_conversations->Delete(db, conversationId); });
  if (removed) OnConversationDeleted.Raise(removed);
}

Task<> MessageController::DeleteMessagesFromUser(std::int64_t userId) {
  co_await DeleteMessagesFromConversation(GetConversationIdFromTwoUsers(_userId, userId));
}

Task<> MessageController::DeleteMessagesFromGroup(const std::string& groupId) {
  // This is no coroutine: the id is built from the reference before the call returns, so the
  // caller's string need not outlive the call.
  return DeleteMessagesFromConversation(GetConversationIdForGroup(groupId));
}

Task<> MessageController::DeleteMessagesExceptFrom(std::vector<std::int64_t> userIds,
                                                   std::vector<std::string> groupIds) {
  const auto self = shared_from_this();
  // For user 5, the user 9 and the group "a" give the set 5-9 and g:a. Two empty lists give an
  // empty set, which protects no conversation.
  std::set<std::string> keep;
  for (const auto userId : userIds) keep.insert(GetConversationIdFromTwoUsers(_userId, userId));
  for (const auto& groupId : groupIds) keep.insert(GetConversationIdForGroup(groupId));
  const auto removed = co_await _dbManager->WithAnyDb(
      [self, keep = std::move(keep)](ChatDatabase& db) { return self->_conversations->DeleteExcept(db, keep); });
  for (const auto& conversation : removed) OnConversationDeleted.Raise(conversation);
}

}  // namespace quillmoor::im
