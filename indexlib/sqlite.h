#pragma once
// A thin layer over SQLite for the index library: a connection and prepared
// statements with bound parameters. Failures throw SqliteError, which
// carries SQLite's primary result code.
#include <sqlite3.h>

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace ondo::indexlib {

class SqliteError : public std::runtime_error {
 public:
  SqliteError(int code, const std::string& what) : std::runtime_error(what), code_(code) {}
  int Code() const { return code_ & 0xFF; }
  // The file is damaged or is not a database.
  bool IsDamage() const { return Code() == SQLITE_CORRUPT || Code() == SQLITE_NOTADB; }

 private:
  int code_;
};

class Statement;

class Connection {
 public:
  // Opens (creating when missing) the file at `path`.
  // Opens the file; with `create` it is made when missing. Throws
  // SqliteError when it cannot be opened.
  explicit Connection(const std::string& path, bool create = true);
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  sqlite3* Handle() const { return db_; }
  // Runs statements without parameters.
  void Exec(const std::string& sql);
  int64_t TotalChanges() const;
  [[noreturn]] void Fail(int code, std::string_view doing) const;

 private:
  sqlite3* db_ = nullptr;
};

class Statement {
 public:
  Statement(Connection& connection, const std::string& sql);
  ~Statement();
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  // Parameters are numbered from 1.
  Statement& Bind(int index, int64_t value);
  Statement& Bind(int index, std::string_view text);
  // Binds the text without a copy: it must stay unchanged until Reset.
  Statement& BindUntilReset(int index, std::string_view text);
  Statement& BindNull(int index);
  Statement& BindOptional(int index, const std::optional<std::string>& text);
  // Moves to the next row; false when there is none.
  bool Step();
  // Runs a statement that gives no rows, then resets it.
  void Run();
  // Makes the statement ready for new parameters (every one NULL again).
  void Reset();

  int64_t Int(int column) const;
  bool IsNull(int column) const;
  std::string Text(int column) const;
  std::string_view TextView(int column) const;

 private:
  Statement& BindText(int index, std::string_view text, void (*keep)(void*));
  void NoteBound(int index);

  Connection& connection_;
  sqlite3_stmt* stmt_ = nullptr;
  // The parameters bound since the last reset, while they are few: a reset
  // sets those alone back to NULL instead of every parameter of a long row.
  std::vector<int> bound_;
  bool manyBound_ = false;
};

}  // namespace ondo::indexlib

namespace ondo::indexlib {

// Resets a cached statement when the scope ends, also on an exception.
class StatementScope {
 public:
  explicit StatementScope(Statement& statement) : statement_(statement) {}
  ~StatementScope() { statement_.Reset(); }
  StatementScope(const StatementScope&) = delete;
  StatementScope& operator=(const StatementScope&) = delete;
  Statement* operator->() { return &statement_; }

 private:
  Statement& statement_;
};

}  // namespace ondo::indexlib
