/*
 * Keeps the conversations in memory, with their message counts, in step with the ChatDatabase. A
 * change goes to the store first and to the counts after it, so a store that throws leaves the
 * counts as they were. After StartAfresh the old conversations stay visible, and _notPulledAgain
 * holds their ids until a page brings them back or they are removed. The map is reached through
 * its guard but that set is not, so calls that touch the set must not overlap.
 */
#include "quillmoor/im/store/conversation_cache.h"

#include <algorithm>
#include <iterator>
#include <unordered_map>

namespace quillmoor::im {
namespace {

// Whether the count fell.
bool LowerUnreadCount(ConversationModel& conversation, std::int32_t markedRead) {
  const std::int32_t before = conversation.UnreadCount;
  // With 2 unread, marking 3 gives 0 and not -1. Reading and storing are separate steps, so two
  // callers at once could undo each other's change.
  conversation.UnreadCount = std::max(before - markedRead, 0);
  return markedRead > 0 && before > 0;
}

// The batches come in the order of their first messages.
std::vector<std::vector<MessagePtr>> SplitByConversation(const std::vector<MessagePtr>& messages) {
  std::vector<std::vector<MessagePtr>> batches;
  // The keys are views into the messages, which outlive this map. Places are kept as indexes
  // because `batches` may move its elements as it grows.
  std::unordered_map<std::string_view, std::size_t> places;
  for (const auto& message : messages) {
    if (!message->ConversationId) continue;
    const auto [place, isNew] = places.try_emplace(*message->ConversationId, batches.size());
    if (isNew) batches.emplace_back();
    batches[place->second].push_back(message);
  }
  return batches;
}

ConversationWithStats StatsOf(const std::vector<MessagePtr>& batch) {
  const auto& first = *batch.front();
  const auto unread = std::ranges::count_if(batch, [](const MessagePtr& message) { return !message->IsRead; });
  return {*first.ConversationId, first.SenderId, first.RecipientId, static_cast<std::int32_t>(batch.size()),
          static_cast<std::int32_t>(unread)};
}

std::vector<ConversationPtr> ValuesOf(std::map<std::string, ConversationPtr> byId) {
  std::vector<ConversationPtr> values;
  for (auto& [id, conversation] : byId) values.push_back(std::move(conversation));
  return values;
}

}  // namespace

std::vector<ConversationPtr> ConversationCache::All() const {
  return ValuesOf(_byId.Get());
}

ConversationPtr ConversationCache::Find(const std::string& id) const {
  return _byId.With([&](const auto& byId) {
    const auto entry = byId.find(id);
    return entry == byId.end() ? nullptr : entry->second;
  });
}

void ConversationCache::StartAfresh() {
  // Has to come before the first page of the new pull, or Count would add that page to the old
  // counts.
  for (const auto& conversation : All()) _notPulledAgain.insert(conversation->Id);
}

std::vector<ConversationPtr> ConversationCache::RemoveThoseNotPulledAgain() {
  std::vector<ConversationPtr> removed;
  // The set is emptied before the loop because Remove erases from it, which would break an
  // iteration over the set itself. Call this once a pull has reached its end, or conversations on
  // later pages would go too.
  for (const auto& id : std::exchange(_notPulledAgain, {})) {
    if (auto conversation = Remove(id)) removed.push_back(std::move(conversation));
  }
  return removed;
}

void ConversationCache::Load(ChatDatabase& db) {
  for (const auto& stats : db.GetConversations()) {
    // A conversation already in memory keeps its object, so those who hold or follow it are not
    // cut off.
    if (!Find(stats.ConversationId)) Add(stats);
  }
}

ConversationCache::SavedPage ConversationCache::SavePage(ChatDatabase& db, const std::vector<MessagePtr>& messages,
                                                         std::int64_t cursor, const ReadMarks& marks) {
  std::vector<std::pair<ConversationPtr, std::int32_t>> marked;
  std::vector<MessagePtr> added;
  db.InTransaction([&] {
    // Messages go in before the marks, so that a mark also covers rows from this very page.
    added = db.SaveMessages(messages, cursor);
    for (const auto& [id, readMessageId] : marks) {
      const auto conversation = Find(id);
      const auto count = conversation ? db.MarkConversationRead(id, readMessageId) : 0;
      if (count > 0) marked.emplace_back(conversation, count);
    }
  });

  auto changes = Count(added);
  for (const auto& [conversation, count] : marked) {
    // Lowered after Count has added the page. With 1 unread, 2 more on the page and all 3 marked,
    // this gives 1 + 2 - 3 = 0; the other way round, the floor at 0 would leave 2.
    LowerUnreadCount(*conversation, count);
    if (std::ranges::find(changes, conversation, &Change::Conversation) == changes.end()) {
      changes.push_back({.Conversation = conversation});
    }
  }
  return {std::move(added), std::move(changes)};
}

ConversationCache::Marked ConversationCache::MarkRead(ChatDatabase& db, const std::string& id,
                                                      std::int64_t readMessageId) {
  const auto count = db.MarkConversationRead(id, readMessageId);
  const auto conversation = Find(id);
  return {count, conversation && LowerUnreadCount(*conversation, count)};
}

ConversationPtr ConversationCache::Delete(ChatDatabase& db, const std::string& id) {
  db.DeleteConversation(id);
  return Remove(id);
}

// Also those that a fresh start left without messages, which would go as they came back.
std::vector<ConversationPtr> ConversationCache::DeleteExcept(ChatDatabase& db, const std::set<std::string>& keep) {
  auto ids = db.DeleteConversationExcept(keep);
  // Both ranges must be sorted for this. An id that is in `ids` already does no harm, as the
  // second Remove finds nothing.
  std::ranges::set_difference(_notPulledAgain, keep, std::back_inserter(ids));
  std::vector<ConversationPtr> removed;
  for (const auto& id : ids) {
    if (auto conversation = Remove(id)) removed.push_back(std::move(conversation));
  }
  return removed;
}

std::vector<ConversationCache::Change> ConversationCache::Count(const std::vector<MessagePtr>& messages) {
  std::vector<Change> changes;
  for (auto& batch : SplitByConversation(messages)) {
    const auto stats = StatsOf(batch);
    auto conversation = Find(stats.ConversationId);
    // The erase succeeds once after a fresh start, so the first page replaces the old counts and
    // later pages add to them: 401 becomes 200, then 400, then 401.
    if (conversation && _notPulledAgain.erase(stats.ConversationId)) {
      conversation->TotalMessageCount = stats.TotalMessageCount;
      conversation->UnreadCount = stats.UnreadCount;
    } else if (conversation) {
      conversation->TotalMessageCount += stats.TotalMessageCount;
      conversation->UnreadCount += stats.UnreadCount;
    } else {
      conversation = Add(stats);
    }
    changes.push_back({std::move(conversation), std::move(batch)});
  }
  return changes;
}

ConversationPtr ConversationCache::Add(const ConversationWithStats& stats) {
  // Either direction will do: for user 5, a message from 5 to 9 and one from 9 to 5 both give 9.
  const auto otherParty = stats.SenderId == _userId ? stats.RecipientId : stats.SenderId;
  const auto remoteUserId = IsGroupConversation(stats.ConversationId) ? ConversationModel::kNoRemoteUser : otherParty;
  const auto conversation = std::make_shared<ConversationModel>(stats.ConversationId, remoteUserId, _client);
  conversation->TotalMessageCount = stats.TotalMessageCount;
  conversation->UnreadCount = stats.UnreadCount;
  // Entered once its counts are set, so no other thread finds it half filled. An entry with the
  // same id would be replaced, hence the callers' Find beforehand.
  return _byId.With([&](auto& byId) { return byId[conversation->Id] = conversation; });
}

ConversationPtr ConversationCache::Remove(const std::string& id) {
  // An id left in the set would make Count replace the counts of a later conversation with the
  // same id instead of adding to them.
  _notPulledAgain.erase(id);
  auto entry = _byId.With([&](auto& byId) { return byId.extract(id); });
  return entry ? std::move(entry.mapped()) : nullptr;
}

}  // namespace quillmoor::im
