#include "platform/notes/notesdatabase.h"

#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/notes/notesfolder.h"

namespace ondo::platform::notes {

namespace {

namespace fs = std::filesystem;

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS notes(id INTEGER PRIMARY KEY, unid TEXT UNIQUE NOT NULL, modified REAL NOT NULL "
    "DEFAULT 0, deleted INTEGER NOT NULL DEFAULT 0);"
    "CREATE TABLE IF NOT EXISTS items(note INTEGER NOT NULL, name TEXT NOT NULL COLLATE NOCASE, type INTEGER NOT "
    "NULL, text TEXT, number REAL, time REAL, list TEXT, PRIMARY KEY(note, name));"
    "CREATE TABLE IF NOT EXISTS views(title TEXT PRIMARY KEY);"
    "CREATE TABLE IF NOT EXISTS entries(view TEXT NOT NULL, position INTEGER NOT NULL, note INTEGER NOT NULL, "
    "summary TEXT NOT NULL DEFAULT '');"
    "CREATE TABLE IF NOT EXISTS attachments(note INTEGER NOT NULL, name TEXT NOT NULL, data BLOB NOT NULL);"
    "CREATE TABLE IF NOT EXISTS unread(note INTEGER PRIMARY KEY);";

[[noreturn]] void Fail(sqlite3* db, const std::string& what) {
  throw ENotesError(kStatusDatabaseFault, what + ": " + (db ? sqlite3_errmsg(db) : "no database"));
}

// One prepared statement, finalised with its scope.
class TStatement {
 public:
  TStatement(sqlite3* db, const char* sql) : db_(db) {
    if (sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) != SQLITE_OK) Fail(db, "prepare");
  }
  ~TStatement() { sqlite3_finalize(stmt_); }
  TStatement(const TStatement&) = delete;
  TStatement& operator=(const TStatement&) = delete;
  TStatement& Bind(int at, std::int64_t value) {
    sqlite3_bind_int64(stmt_, at, value);
    return *this;
  }
  TStatement& Bind(int at, const std::string& value) {
    sqlite3_bind_text(stmt_, at, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
    return *this;
  }
  bool Step() {
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc != SQLITE_DONE) Fail(db_, "step");
    return false;
  }
  std::int64_t Int(int column) const { return sqlite3_column_int64(stmt_, column); }
  double Real(int column) const { return sqlite3_column_double(stmt_, column); }
  std::string Text(int column) const {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
    return text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(stmt_, column))) : std::string();
  }
  std::string Blob(int column) const {
    const auto* data = static_cast<const char*>(sqlite3_column_blob(stmt_, column));
    return data ? std::string(data, static_cast<size_t>(sqlite3_column_bytes(stmt_, column))) : std::string();
  }

 private:
  sqlite3* db_;
  sqlite3_stmt* stmt_ = nullptr;
};

void Exec(sqlite3* db, const char* sql) {
  if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) Fail(db, "exec");
}

sqlite3* OpenFile(const std::string& file, int flags) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(file.c_str(), &db, flags, nullptr) != SQLITE_OK) {
    sqlite3_close(db);
    throw ENotesError(kStatusFileNotFound, "cannot open database " + file);
  }
  sqlite3_busy_timeout(db, 5000);
  return db;
}

std::string ListText(const std::string& list) {
  std::string text = list;
  for (size_t at = 0; (at = text.find('\n', at)) != std::string::npos; at += 2) text.replace(at, 1, ", ");
  return text;
}

std::string NumberText(double value) {
  std::ostringstream out;
  out.precision(15);
  out << value;
  return out.str();
}

class TFileNote : public INotesNote {
 public:
  TFileNote(sqlite3* db, std::int32_t id) : db_(db), id_(id) {
    TStatement note(db, "SELECT unid, modified FROM notes WHERE id = ? AND deleted = 0");
    if (!note.Bind(1, id).Step()) throw ENotesError(kStatusNoteMissing, "no note " + std::to_string(id));
    unid_ = note.Text(0);
    modified_ = note.Real(1);
  }
  std::int32_t NoteId() const override { return id_; }
  std::string UniversalId() const override { return unid_; }
  TNotesTime LastModified() const override { return modified_; }
  bool HasItem(const std::string& name) const override { return ItemType(name) != 0; }
  std::uint16_t ItemType(const std::string& name) const override {
    TStatement item(db_, "SELECT type FROM items WHERE note = ? AND name = ?");
    return item.Bind(1, id_).Bind(2, name).Step() ? static_cast<std::uint16_t>(item.Int(0)) : 0;
  }
  TNotesTime ItemTime(const std::string& name) const override {
    TStatement item(db_, "SELECT time FROM items WHERE note = ? AND name = ?");
    return item.Bind(1, id_).Bind(2, name).Step() ? item.Real(0) : 0;
  }
  double ItemNumber(const std::string& name) const override {
    TStatement item(db_, "SELECT number FROM items WHERE note = ? AND name = ?");
    return item.Bind(1, id_).Bind(2, name).Step() ? item.Real(0) : 0;
  }
  std::string ItemText(const std::string& name) const override {
    TStatement item(db_, "SELECT type, text, number, list FROM items WHERE note = ? AND name = ?");
    if (!item.Bind(1, id_).Bind(2, name).Step()) return {};
    switch (item.Int(0)) {
      case kTypeNumber: return NumberText(item.Real(2));
      case kTypeTextList: return ListText(item.Text(3));
      default: return item.Text(1);
    }
  }
  std::vector<std::string> ItemTextList(const std::string& name) const override {
    TStatement item(db_, "SELECT type, text, list FROM items WHERE note = ? AND name = ?");
    if (!item.Bind(1, id_).Bind(2, name).Step()) return {};
    if (item.Int(0) != kTypeTextList) return {item.Text(1)};
    std::vector<std::string> entries;
    std::stringstream in(item.Text(2));
    std::string entry;
    while (std::getline(in, entry)) entries.push_back(entry);
    return entries;
  }
  std::string MailItem(int number) const override {
    switch (number) {
      case kMailSendTo: return ItemText("SendTo");
      case kMailCopyTo: return ItemText("CopyTo");
      case kMailFrom: return ItemText("From");
      case kMailSubject: return ItemText("Subject");
      case kMailBlindCopyTo: return ItemText("BlindCopyTo");
      default: return {};
    }
  }
  std::vector<TAttachmentInfo> Attachments() const override {
    TStatement rows(db_, "SELECT name, length(data) FROM attachments WHERE note = ? ORDER BY rowid");
    rows.Bind(1, id_);
    std::vector<TAttachmentInfo> infos;
    while (rows.Step()) infos.push_back({rows.Text(0), rows.Int(1)});
    return infos;
  }
  void ExtractAttachment(const std::string& name, const std::string& path) const override {
    TStatement row(db_, "SELECT data FROM attachments WHERE note = ? AND name = ?");
    if (!row.Bind(1, id_).Bind(2, name).Step()) throw ENotesError(kStatusNoteMissing, "no attachment " + name);
    const std::string data = row.Blob(0);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(data.data(), static_cast<std::streamsize>(data.size()));
    out.flush();
    if (!out) throw ENotesError(kStatusDatabaseFault, "cannot write " + path);
  }

 private:
  sqlite3* db_;
  std::int32_t id_;
  std::string unid_;
  TNotesTime modified_ = 0;
};

class TFileDatabase : public INotesDatabase {
 public:
  TFileDatabase(std::string programFolder, std::function<bool()> passwordReady)
      : folder_(std::move(programFolder)), passwordReady_(std::move(passwordReady)) {}
  ~TFileDatabase() override { Close(); }

  void Open(const std::string& server, const std::string& path) override {
    Close();
    const std::optional<std::string> file = NotesDatabaseFile(folder_, server, path);
    if (!file) throw ENotesError(kStatusInvalidName, "the database name may not be used");
    if (!fs::is_regular_file(*file)) throw ENotesError(kStatusFileNotFound, "no database " + path);
    const std::string idFile = TNotesIni((fs::path(folder_) / kNotesIniName).string()).Get("Notes", "KeyFilename");
    if (!idFile.empty() && !(passwordReady_ && passwordReady_()))
      throw ENotesError(kStatusWrongPassword, "the ID password is not handed over");
    db_ = OpenFile(*file, SQLITE_OPEN_READWRITE);
    Exec(db_, kSchema);
    locator_ = server.empty() ? path : server + "!!" + path;
  }
  void Close() override {
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
    locator_.clear();
  }
  bool IsOpen() const override { return db_ != nullptr; }
  std::string OwnLocator() const override { return locator_; }

  std::vector<std::string> ViewTitles() override {
    TStatement rows(Db(), "SELECT title FROM views ORDER BY rowid");
    std::vector<std::string> titles;
    while (rows.Step()) titles.push_back(rows.Text(0));
    return titles;
  }
  std::vector<TViewEntry> ViewEntries(const std::string& title) override {
    TStatement rows(Db(),
                    "SELECT e.note, e.summary FROM entries e JOIN notes n ON n.id = e.note AND n.deleted = 0 "
                    "WHERE e.view = (SELECT title FROM views WHERE title = ?1 OR title LIKE ?1 || '|%' "
                    "OR title LIKE '%|' || ?1 LIMIT 1) ORDER BY e.position");
    rows.Bind(1, title);
    std::vector<TViewEntry> entries;
    while (rows.Step()) entries.push_back({static_cast<std::int32_t>(rows.Int(0)), rows.Text(1)});
    return entries;
  }
  std::unique_ptr<INotesNote> OpenNote(std::int32_t noteId) override {
    return std::make_unique<TFileNote>(Db(), noteId);
  }
  std::unique_ptr<INotesNote> OpenNoteByUnid(const std::string& unid) override {
    TStatement row(Db(), "SELECT id FROM notes WHERE unid = ? COLLATE NOCASE AND deleted = 0");
    if (!row.Bind(1, unid).Step()) throw ENotesError(kStatusNoteMissing, "no note " + unid);
    return std::make_unique<TFileNote>(Db(), static_cast<std::int32_t>(row.Int(0)));
  }
  std::vector<std::int32_t> UnreadNotes() override {
    TStatement rows(Db(), "SELECT note FROM unread ORDER BY note");
    std::vector<std::int32_t> ids;
    while (rows.Step()) ids.push_back(static_cast<std::int32_t>(rows.Int(0)));
    return ids;
  }
  void UpdateUnread(std::int32_t noteId, bool unread) override {
    TStatement change(Db(), unread ? "INSERT OR IGNORE INTO unread(note) VALUES(?)" : "DELETE FROM unread WHERE note = ?");
    change.Bind(1, noteId).Step();
  }
  void SetUnreadNotes(const std::vector<std::int32_t>& noteIds) override {
    Exec(Db(), "BEGIN IMMEDIATE");
    try {
      Exec(db_, "DELETE FROM unread");
      for (const std::int32_t id : noteIds) TStatement(db_, "INSERT OR IGNORE INTO unread(note) VALUES(?)").Bind(1, id).Step();
      Exec(db_, "COMMIT");
    } catch (...) {
      sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
      throw;
    }
  }
  void DeleteNote(std::int32_t noteId) override {
    TStatement change(Db(), "UPDATE notes SET deleted = 1 WHERE id = ? AND deleted = 0");
    change.Bind(1, noteId).Step();
    if (sqlite3_changes(db_) == 0) throw ENotesError(kStatusNoteMissing, "no note " + std::to_string(noteId));
  }

 private:
  sqlite3* Db() {
    if (!db_) throw ENotesError(kStatusFileNotFound, "the database is not open");
    return db_;
  }

  std::string folder_;
  std::function<bool()> passwordReady_;
  sqlite3* db_ = nullptr;
  std::string locator_;
};

}  // namespace

void CreateNotesDatabaseFile(const std::string& file) {
  std::error_code error;
  fs::create_directories(fs::path(file).parent_path(), error);
  sqlite3* db = OpenFile(file, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
  try {
    Exec(db, kSchema);
  } catch (...) {
    sqlite3_close(db);
    throw;
  }
  sqlite3_close(db);
}

std::unique_ptr<INotesDatabase> NewFileNotesDatabase(std::string programFolder, std::function<bool()> passwordReady) {
  return std::make_unique<TFileDatabase>(std::move(programFolder), std::move(passwordReady));
}

}  // namespace ondo::platform::notes
