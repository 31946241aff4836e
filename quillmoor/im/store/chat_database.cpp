/*
 * Reads and writes one user's messages, contacts and pull cursor through a single SQLite
 * connection. The constructor creates the tables before any statement can need them. Changes that
 * take several statements run in InTransaction, and ConversationCache wraps SaveMessages in a
 * transaction of its own, so these calls nest. Results tell what really changed, new messages or
 * rows marked, because the cache adjusts its counts by them.
 */
#include "quillmoor/im/store/chat_database.h"

#include <algorithm>
#include <limits>

#include "quillmoor/im/store/schema.h"

namespace quillmoor::im {
namespace {

// ReadMessage reads these columns by number, so the two must change together. The first ? takes
// the conversation id, and those in `condition` follow.
std::string SelectMessages(std::string_view condition) {
  return std::string(
             "SELECT Id, SenderId, RecipientId, ConversationId, IsRead, Type, Content, Timestamp "
             "FROM MessageModel WHERE ConversationId = ? AND ")
      .append(condition);
}

// The last tick of the year 9999.
constexpr std::int64_t kLastTick = 3'155'378'975'999'999'999;

// A time beyond the calendar, as another program may have written, is read as the nearest one on it.
Instant TimestampOf(std::int64_t ticks) {
  return Instant::FromUtcTicks(Ticks(std::clamp<std::int64_t>(ticks, 0, kLastTick)));
}

MessagePtr ReadMessage(const SqlRun& row) {
  auto message = std::make_shared<MessageModel>();
  message->Id = row.Integer(0);
  message->SenderId = row.Integer(1);
  message->RecipientId = row.Integer(2);
  message->ConversationId = row.Text(3);
  message->IsRead = row.Integer(4) != 0;
  message->Type = static_cast<MessageType>(row.Integer(5));
  message->Content = row.Text(6);
  message->Timestamp = TimestampOf(row.Integer(7));
  return message;
}

std::optional<std::int64_t> FirstInteger(SqlRun rows) {
  return rows.Next() ? std::optional(rows.Integer(0)) : std::nullopt;
}

// No row and a NULL both come back as no value, which ConversationIds relies on to end its loop.
std::optional<std::string> FirstText(SqlRun rows) {
  return rows.Next() ? rows.Text(0) : std::nullopt;
}

}  // namespace

ChatDatabase::ChatDatabase(const std::filesystem::path& path) : _connection(path) {
  CreateTablesIfNeeded(_connection);
}

std::int64_t ChatDatabase::GetMessageCursor() {
  return FirstInteger(_connection.Query("SELECT MessageCursor FROM IMMeta WHERE Id = 0")).value_or(0);
}

std::vector<MessagePtr> ChatDatabase::SaveMessages(const std::vector<MessagePtr>& messageModels, std::int64_t cursor) {
  std::vector<MessagePtr> added;
  InTransaction([&] {
    for (const auto& message : messageModels) {
      // A stored Id changes no row and stays out of `added`: with 11 stored, the list 11, 12, 12
      // gives just the first 12. Replacing the row would wipe the read mark of 11.
      const auto inserted = _connection.Execute(
          "INSERT INTO MessageModel (Id, SenderId, RecipientId, ConversationId, IsRead, Type, Content, Timestamp) "
          "VALUES (?, ?, ?, ?, ?, ?, ?, ?) ON CONFLICT (Id) DO NOTHING",
          message->Id, message->SenderId, message->RecipientId, message->ConversationId, message->IsRead.load(),
          static_cast<std::int32_t>(message->Type), message->Content, message->Timestamp.UtcTicks().count());
      if (inserted > 0) added.push_back(message);
    }
    // Part of the messages' own transaction: a cursor saved without its messages would make the
    // next pull start beyond them.
    _connection.Execute("INSERT OR REPLACE INTO IMMeta (Id, MessageCursor) VALUES (0, ?)",
                        cursor < 0 ? GetMessageCursor() : cursor);
  });
  return added;
}

void ChatDatabase::SaveContacts(const std::vector<ContactPtr>& contacts) {
  InTransaction([&] {
    for (const auto& contact : contacts) {
      const auto values = contact->Snapshot();
      _connection.Execute(
          "INSERT OR REPLACE INTO ContactModel (UserId, RelationType, NickName, AvatarUrl) VALUES (?, ?, ?, ?)",
          contact->UserId, static_cast<std::int32_t>(values.RelationType), values.NickName, values.AvatarUrl);
    }
  });
}

std::vector<ConversationWithStats> ChatDatabase::GetConversations() {
  // NOT IsRead is 1 for an unread row, so marks 1, 0, 0 sum to 2. Messages with a NULL id form a
  // group of their own, which the loop drops.
  auto rows = _connection.Query(
      "SELECT SenderId, RecipientId, ConversationId, COUNT(*) AS TotalMessageCount, SUM(NOT IsRead) AS UnreadCount "
      "FROM MessageModel GROUP BY ConversationId");
  std::vector<ConversationWithStats> conversations;
  while (rows.Next()) {
    auto id = rows.Text(2);
    if (!id) continue;
    conversations.push_back({std::move(*id), rows.Integer(0), rows.Integer(1),
                             static_cast<std::int32_t>(rows.Integer(3)), static_cast<std::int32_t>(rows.Integer(4))});
  }
  return conversations;
}

std::vector<MessagePtr> ChatDatabase::GetMessagesFromConversation(const std::string& conversationId,
                                                                  std::int64_t cursor, std::int32_t limit,
                                                                  bool ascending) {
  // The cursor itself is left out. With ids 1 to 5 and a limit of 2, going up from 0 gives 1, 2
  // and going down from 6 gives 5, 4.
  const auto sql = SelectMessages(ascending ? "Id > ? ORDER BY Id LIMIT ?" : "Id < ? ORDER BY Id DESC LIMIT ?");
  std::vector<MessagePtr> messages;
  for (auto rows = _connection.Query(sql, conversationId, cursor, limit); rows.Next();) {
    messages.push_back(ReadMessage(rows));
  }
  return messages;
}

MessagePtr ChatDatabase::GetConversationReadProgress(const std::string& conversationId) {
  // Read marks can have gaps: with 1 and 2 read, 3 unread and 4 read, the answer is 2 and not 4.
  // With nothing unread, the bound is the largest integer and the newest read message is found.
  const auto firstUnread = FirstInteger(_connection.Query(
      "SELECT Id FROM MessageModel WHERE ConversationId = ? AND IsRead = 0 ORDER BY Id LIMIT 1", conversationId));
  auto rows = _connection.Query(SelectMessages("IsRead = 1 AND Id < ? ORDER BY Id DESC LIMIT 1"), conversationId,
                                firstUnread.value_or(std::numeric_limits<std::int64_t>::max()));
  return rows.Next() ? ReadMessage(rows) : nullptr;
}

std::int32_t ChatDatabase::MarkConversationRead(const std::string& conversationId, std::int64_t readMessageId) {
  // Rows already read are not counted, so the result can be subtracted from an unread count: with
  // 3, 4 and 5 unread, marking up to 4 gives 2, and a second time 0.
  return _connection.Execute("UPDATE MessageModel SET IsRead = 1 WHERE ConversationId = ? AND IsRead = 0 AND Id <= ?",
                             conversationId, readMessageId);
}

std::int32_t ChatDatabase::DeleteConversation(const std::string& conversationId) {
  return _connection.Execute("DELETE FROM MessageModel WHERE ConversationId = ?", conversationId);
}

std::vector<std::string> ChatDatabase::DeleteConversationExcept(const std::set<std::string>& keepConversations) {
  auto unwanted = ConversationIds();
  std::erase_if(unwanted, [&](const std::string& id) { return keepConversations.contains(id); });
  InTransaction([&] {
    for (const auto& id : unwanted) DeleteConversation(id);
    // ConversationIds does not list a NULL id, so these messages need their own statement. They go
    // when nothing is to be kept, and the result does not mention them.
    if (keepConversations.empty()) _connection.Execute("DELETE FROM MessageModel WHERE ConversationId IS NULL");
  });
  return unwanted;
}

// One index look-up for each conversation, where SELECT DISTINCT would visit every message.
std::vector<std::string> ChatDatabase::ConversationIds() {
  std::vector<std::string> ids;
  // Ids compare as text: with "5-9" and "5-11" stored, the steps give "5-11", "5-9" and then NULL.
  // Asking for a greater id each time keeps one from coming twice.
  auto next = FirstText(_connection.Query("SELECT MIN(ConversationId) FROM MessageModel"));
  while (next) {
    ids.push_back(std::move(*next));
    next = FirstText(
        _connection.Query("SELECT MIN(ConversationId) FROM MessageModel WHERE ConversationId > ?", ids.back()));
  }
  return ids;
}

}  // namespace quillmoor::im
