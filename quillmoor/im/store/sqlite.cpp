/*
 * Wraps a SQLite connection and its prepared statements. A query's text is looked up in a map of
 * statements, compiled on first use, then handed to a run that binds the arguments, steps through
 * rows and resets the statement when it is destroyed. Failures pass through `Check`, which sorts
 * SQLite's codes into the two errors that callers see. Transactions nest by joining the outer one.
 */
#include "quillmoor/im/store/sqlite.h"

#include <fmt/core.h>
#include <sqlite3.h>

namespace quillmoor::im {
namespace {

// How long to wait for another connection, such as that of a client which is still closing.
constexpr int kBusyTimeoutMs = 5000;

void Check(int status, sqlite3* connection) {
  if (status == SQLITE_OK) return;
  // The low byte is the primary code; extended codes add detail above it. So 267 (11 + 256) still
  // counts as SQLITE_CORRUPT, which is 11.
  const int primary = status & 0xff;
  const auto message = fmt::format("SQLite error {}: {}", status, sqlite3_errmsg(connection));
  if (primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB) throw DamagedStoreError(message);
  throw Error(ErrorKind::Io, message);
}

void Check(int status, sqlite3_stmt* statement) {
  Check(status, sqlite3_db_handle(statement));
}

}  // namespace

bool SqlRun::Next() {
  const int status = sqlite3_step(_statement.get());
  if (status != SQLITE_ROW && status != SQLITE_DONE) Check(status, _statement.get());
  return status == SQLITE_ROW;
}

std::int64_t SqlRun::Integer(int column) const {
  return sqlite3_column_int64(_statement.get(), column);
}

std::optional<std::string> SqlRun::Text(int column) const {
  const auto* text = sqlite3_column_text(_statement.get(), column);
  if (!text) return std::nullopt;
  // The length comes from SQLite, not from a terminator, so a text with a NUL inside comes back
  // whole. The byte count is asked for after the text, whose conversion to UTF-8 could change it.
  return std::string(reinterpret_cast<const char*>(text), sqlite3_column_bytes(_statement.get(), column));
}

void SqlRun::Reset::operator()(sqlite3_stmt* statement) const {
  sqlite3_reset(statement);
  // A reset alone keeps the old values. An empty optional is skipped by `Bind`, so without this it
  // would see the previous run's text instead of NULL.
  sqlite3_clear_bindings(statement);
}

void SqlRun::Bind(int index, std::int64_t value) {
  Check(sqlite3_bind_int64(_statement.get(), index, value), _statement.get());
}

void SqlRun::Bind(int index, const std::string& text) {
  Check(sqlite3_bind_text64(_statement.get(), index, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8),
        _statement.get());
}

void SqlRun::Bind(int index, const std::optional<std::string>& text) {
  // What is not bound is NULL.
  if (text) Bind(index, *text);
}

SqlConnection::SqlConnection(const std::filesystem::path& path) {
  sqlite3* opened = nullptr;
  const int status = sqlite3_open_v2(path.c_str(), &opened,
                                     SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr);
  // Owned before the check, since SQLite usually gives a handle even when opening fails: the error
  // text is read from it, and it is closed when the constructor throws.
  _connection.reset(opened);
  Check(status, opened);
  // Before anything is written, for SQLite gives its journals the mode of the file. A folder that is read-only, where
  // nothing can be written anyway, may refuse.
  std::error_code ignored;
  std::filesystem::permissions(path, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write, ignored);
  sqlite3_busy_timeout(opened, kBusyTimeoutMs);
}

void SqlConnection::InTransaction(const std::function<void()>& work) {
  if (HasTransaction()) return work();
  // Takes the write lock at the start, so that waiting for another writer happens here and not
  // halfway through `work`.
  Execute("BEGIN IMMEDIATE");
  try {
    work();
    Execute("COMMIT");
  } catch (...) {
    // After some failures, a full disk among them, SQLite has rolled back by itself.
    if (HasTransaction()) Execute("ROLLBACK");
    throw;
  }
}

void SqlConnection::Close::operator()(sqlite3* connection) const {
  sqlite3_close_v2(connection);
}

void SqlConnection::Close::operator()(sqlite3_stmt* statement) const {
  sqlite3_finalize(statement);
}

sqlite3_stmt* SqlConnection::Prepared(std::string_view sql) {
  if (const auto known = _statements.find(sql); known != _statements.end()) return known->second.get();
  sqlite3_stmt* statement = nullptr;
  Check(sqlite3_prepare_v3(_connection.get(), sql.data(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT,
                           &statement, nullptr),
        _connection.get());
  return _statements.emplace(sql, statement).first->second.get();
}

std::int32_t SqlConnection::Changes() const {
  return sqlite3_changes(_connection.get());
}

bool SqlConnection::HasTransaction() const {
  return sqlite3_get_autocommit(_connection.get()) == 0;
}

}  // namespace quillmoor::im
