#include "indexlib/sqlite.h"

namespace ondo::indexlib {

namespace {

// Up to this many parameters bound, a reset sets each back to NULL itself.
constexpr std::size_t kFewBound = 32;

// The engine's memory statistics take a lock around every allocation; the
// library reads none of them. They can only be switched off before the
// engine starts: when something in the process started it first, they stay
// on and nothing else changes.
void SwitchOffMemoryStatistics() {
  static const bool once = [] {
    sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
    return true;
  }();
  (void)once;
}

}  // namespace

Connection::Connection(const std::string& path, bool create) {
  SwitchOffMemoryStatistics();
  const int rc = sqlite3_open_v2(path.c_str(), &db_,
                                 SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0) | SQLITE_OPEN_NOMUTEX,
                                 nullptr);
  if (rc != SQLITE_OK) {
    const std::string message = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
    sqlite3_close(db_);
    db_ = nullptr;
    throw SqliteError(rc, "open " + path + ": " + message);
  }
  sqlite3_extended_result_codes(db_, 1);
}

Connection::~Connection() {
  // Statements are owned by the users of the connection and finalised
  // before it closes; close_v2 also copes with any left.
  sqlite3_close_v2(db_);
}

void Connection::Exec(const std::string& sql) {
  const int rc = sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) Fail(rc, sql);
}

int64_t Connection::TotalChanges() const { return sqlite3_total_changes64(db_); }

void Connection::Fail(int code, std::string_view doing) const {
  throw SqliteError(code, std::string(doing) + ": " + sqlite3_errmsg(db_));
}

Statement::Statement(Connection& connection, const std::string& sql) : connection_(connection) {
  const int rc = sqlite3_prepare_v3(connection.Handle(), sql.c_str(), static_cast<int>(sql.size()),
                                    SQLITE_PREPARE_PERSISTENT, &stmt_, nullptr);
  if (rc != SQLITE_OK) connection.Fail(rc, "prepare " + sql);
}

Statement::~Statement() { sqlite3_finalize(stmt_); }

void Statement::NoteBound(int index) {
  if (manyBound_) return;
  if (bound_.size() >= kFewBound) {
    manyBound_ = true;
    bound_.clear();
    return;
  }
  bound_.push_back(index);
}

Statement& Statement::Bind(int index, int64_t value) {
  const int rc = sqlite3_bind_int64(stmt_, index, value);
  if (rc != SQLITE_OK) connection_.Fail(rc, "bind");
  NoteBound(index);
  return *this;
}

Statement& Statement::BindText(int index, std::string_view text, void (*keep)(void*)) {
  const int rc = sqlite3_bind_text64(stmt_, index, text.data(), text.size(), keep, SQLITE_UTF8);
  if (rc != SQLITE_OK) connection_.Fail(rc, "bind");
  NoteBound(index);
  return *this;
}

Statement& Statement::Bind(int index, std::string_view text) { return BindText(index, text, SQLITE_TRANSIENT); }

Statement& Statement::BindUntilReset(int index, std::string_view text) { return BindText(index, text, SQLITE_STATIC); }

Statement& Statement::BindNull(int index) {
  const int rc = sqlite3_bind_null(stmt_, index);
  if (rc != SQLITE_OK) connection_.Fail(rc, "bind");
  return *this;
}

Statement& Statement::BindOptional(int index, const std::optional<std::string>& text) {
  return text ? Bind(index, *text) : BindNull(index);
}

bool Statement::Step() {
  const int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  sqlite3_reset(stmt_);
  connection_.Fail(rc, sqlite3_sql(stmt_));
}

void Statement::Run() {
  Step();
  Reset();
}

void Statement::Reset() {
  sqlite3_reset(stmt_);
  if (manyBound_) {
    sqlite3_clear_bindings(stmt_);
  } else {
    for (const int index : bound_) sqlite3_bind_null(stmt_, index);
  }
  bound_.clear();
  manyBound_ = false;
}

int64_t Statement::Int(int column) const { return sqlite3_column_int64(stmt_, column); }

bool Statement::IsNull(int column) const { return sqlite3_column_type(stmt_, column) == SQLITE_NULL; }

std::string Statement::Text(int column) const { return std::string(TextView(column)); }

std::string_view Statement::TextView(int column) const {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
  if (!text) return {};
  return std::string_view(text, static_cast<size_t>(sqlite3_column_bytes(stmt_, column)));
}

}  // namespace ondo::indexlib
