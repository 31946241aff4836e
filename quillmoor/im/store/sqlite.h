#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "quillmoor/platform/base/error.h"

struct sqlite3;
struct sqlite3_stmt;

// A thin layer over SQLite, for one thread at a time. Whatever SQLite refuses is thrown as an Io error, and a file that
// is not a database, or is damaged, as an InvalidData one.

namespace quillmoor::im {

// SQLite's "not a database" or "malformed", from whichever statement met the damage, or a file whose tables are not
// those that the store makes.
class DamagedStoreError : public Error {
 public:
  explicit DamagedStoreError(const std::string& message) : Error(ErrorKind::InvalidData, message) {}
};

// One run of a prepared statement, which is ready for the next when this goes.
class SqlRun {
 public:
  // The texts among the arguments are not copied, so they must outlive the last `Next`.
  template <class... Args>
  explicit SqlRun(sqlite3_stmt* statement, const Args&... args) : _statement(statement) {
    [[maybe_unused]] int index = 0;
    (Bind(++index, args), ...);
  }

  // Steps to the next row, if there is one.
  bool Next();
  std::int64_t Integer(int column) const;
  std::optional<std::string> Text(int column) const;

 private:
  struct Reset {
    void operator()(sqlite3_stmt* statement) const;
  };

  void Bind(int index, std::int64_t value);
  void Bind(int index, const std::string& text);
  void Bind(int index, const std::optional<std::string>& text);

  std::unique_ptr<sqlite3_stmt, Reset> _statement;
};

class SqlConnection {
 public:
  // Creates the file when it is missing. Only the app may read it.
  explicit SqlConnection(const std::filesystem::path& path);

  // Each text is prepared once, and can have one run at a time.
  template <class... Args>
  SqlRun Query(std::string_view sql, const Args&... args) {
    return SqlRun(Prepared(sql), args...);
  }

  // Gives the number of rows changed.
  template <class... Args>
  std::int32_t Execute(std::string_view sql, const Args&... args) {
    Query(sql, args...).Next();
    return Changes();
  }

  // Commits when `work` returns, and rolls back when it throws. Inside a transaction it joins that one.
  void InTransaction(const std::function<void()>& work);

 private:
  struct Close {
    void operator()(sqlite3* connection) const;
    void operator()(sqlite3_stmt* statement) const;
  };

  sqlite3_stmt* Prepared(std::string_view sql);
  std::int32_t Changes() const;
  bool HasTransaction() const;

  std::unique_ptr<sqlite3, Close> _connection;
  std::map<std::string, std::unique_ptr<sqlite3_stmt, Close>, std::less<>> _statements;
};

}  // namespace quillmoor::im
