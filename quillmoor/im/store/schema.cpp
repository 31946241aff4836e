#include "quillmoor/im/store/schema.h"

#include <span>

#include <fmt/core.h>

namespace quillmoor::im {
namespace {

struct Column {
  std::string_view Name;
  std::string_view Type;
};

struct Table {
  std::string_view Name;
  // The first is the key.
  std::span<const Column> Columns;
};

constexpr Column kMetaColumns[] = {{"Id", "integer"}, {"MessageCursor", "bigint"}};
constexpr Column kContactColumns[] = {
    {"UserId", "bigint"}, {"RelationType", "integer"}, {"NickName", "varchar"}, {"AvatarUrl", "varchar"}};
constexpr Column kMessageColumns[] = {
    {"Id", "bigint"},      {"SenderId", "bigint"}, {"RecipientId", "bigint"},    {"ConversationId", "varchar(64)"},
    {"IsRead", "integer"}, {"Type", "integer"},    {"Content", "varchar(4096)"}, {"Timestamp", "bigint"}};
// Reserved for a move to an encrypted file; it stays empty in a plain one.
constexpr Column kMigrationColumns[] = {{"MigrationType", "varchar"},
                                        {"PlaintextDbHash", "varchar"},
                                        {"MigrationTimestamp", "bigint"},
                                        {"Version", "integer"}};

constexpr Table kTables[] = {{"IMMeta", kMetaColumns},
                             {"ContactModel", kContactColumns},
                             {"MessageModel", kMessageColumns},
                             {"MigrationRecord", kMigrationColumns}};

constexpr std::string_view kIndexes[] = {
    "IX_MessageModel_Conversation_Id ON MessageModel (ConversationId, Id)",
    // Keeps a read mark from walking the whole conversation.
    "IX_MessageModel_Conversation_IsRead_Id ON MessageModel (ConversationId, IsRead, Id)"};

bool HasColumn(SqlConnection& connection, const std::string& table, const std::string& column) {
  return connection.Query("SELECT 1 FROM pragma_table_info(?) WHERE name = ? COLLATE NOCASE", table, column).Next();
}

void Complete(SqlConnection& connection, const Table& table) {
  const auto& key = table.Columns.front();
  connection.Execute(
      fmt::format("CREATE TABLE IF NOT EXISTS {} ({} {} primary key not null)", table.Name, key.Name, key.Type));
  for (const auto& column : table.Columns.subspan(1)) {
    if (HasColumn(connection, std::string(table.Name), std::string(column.Name))) continue;
    connection.Execute(fmt::format("ALTER TABLE {} ADD COLUMN {} {}", table.Name, column.Name, column.Type));
  }
}

}  // namespace

void CreateTablesIfNeeded(SqlConnection& connection) {
  connection.InTransaction([&] {
    for (const auto& table : kTables) Complete(connection, table);
    for (const auto index : kIndexes) connection.Execute(fmt::format("CREATE INDEX IF NOT EXISTS {}", index));
  });
}

}  // namespace quillmoor::im
