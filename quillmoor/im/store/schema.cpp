/*
 * Brings a store file, new or old, to the tables and indexes listed here, within one transaction.
 * Each table is created with its key column alone and then gains the columns it lacks, so a new
 * file and an older one take the same path. A table that cannot be completed this way, because its
 * name or key is taken by something else, raises DamagedStoreError, the error on which DBManager
 * sets a file aside.
 */
#include "quillmoor/im/store/schema.h"

#include <span>
#include <vector>

#include <fmt/core.h>

#include "quillmoor/platform/base/text.h"

namespace quillmoor::im {
namespace {

// Existing columns are matched by name only. A type changed here therefore reaches only files that
// still lack the column, and a renamed column is added as a new one, with null in the old rows.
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

// An existing index is matched by name alone, so other columns under the same name would not reach
// older files.
constexpr std::string_view kIndexes[] = {
    "IX_MessageModel_Conversation_Id ON MessageModel (ConversationId, Id)",
    // Keeps a read mark from walking the whole conversation.
    "IX_MessageModel_Conversation_IsRead_Id ON MessageModel (ConversationId, IsRead, Id)"};

[[noreturn]] void ThrowForeign(std::string_view table, std::string_view how) {
  throw DamagedStoreError(fmt::format("The chat store's {} {}, unlike the one this app makes", table, how));
}

void RequireTable(SqlConnection& connection, const std::string& table) {
  // A view of this name would satisfy CREATE TABLE IF NOT EXISTS, so it has to be caught before
  // that runs. No row means the name is free.
  auto rows = connection.Query("SELECT type FROM sqlite_master WHERE name = ? COLLATE NOCASE", table);
  if (rows.Next() && rows.Text(0) != "table") ThrowForeign(table, "is a " + rows.Text(0).value_or("thing"));
}

// Without its key a table takes a row twice where the store keeps one, and refuses the saves that rely on it.
void RequireKey(SqlConnection& connection, const std::string& table, std::string_view key) {
  std::vector<std::string> keys;
  for (auto rows = connection.Query("SELECT name FROM pragma_table_info(?) WHERE pk > 0", table); rows.Next();) {
    keys.push_back(rows.Text(0).value_or(""));
  }
  // A key over two columns gives two names and a table without a key gives none; both are refused.
  // SQLite cannot add a primary key to an existing table, so this cannot be mended by adding
  // columns.
  if (keys.size() != 1 || !EqualsIgnoreCase(keys.front(), key)) ThrowForeign(table, "has another key");
}

// SQLite ignores case in column names, so an existing "isread" must count as IsRead, or adding it
// would fail as a duplicate.
bool HasColumn(SqlConnection& connection, const std::string& table, const std::string& column) {
  return connection.Query("SELECT 1 FROM pragma_table_info(?) WHERE name = ? COLLATE NOCASE", table, column).Next();
}

void Complete(SqlConnection& connection, const Table& table) {
  const auto& key = table.Columns.front();
  const std::string name(table.Name);
  RequireTable(connection, name);
  connection.Execute(
      fmt::format("CREATE TABLE IF NOT EXISTS {} ({} {} primary key not null)", table.Name, key.Name, key.Type));
  RequireKey(connection, name, key.Name);
  for (const auto& column : table.Columns.subspan(1)) {
    if (HasColumn(connection, name, std::string(column.Name))) continue;
    connection.Execute(fmt::format("ALTER TABLE {} ADD COLUMN {} {}", table.Name, column.Name, column.Type));
  }
}

}  // namespace

void CreateTablesIfNeeded(SqlConnection& connection) {
  connection.InTransaction([&] {
    for (const auto& table : kTables) Complete(connection, table);
    // Comes after all tables are complete, since an older file may have gained an indexed column
    // such as IsRead only just above.
    for (const auto index : kIndexes) connection.Execute(fmt::format("CREATE INDEX IF NOT EXISTS {}", index));
  });
}

}  // namespace quillmoor::im
