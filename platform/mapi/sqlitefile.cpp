#include "platform/mapi/sqlitefile.h"

#include <cstring>
#include <random>

#include "platform/mapi/pstnames.h"
#include "platform/mapi/testhook.h"

namespace ondo::platform::mapi {

// One prepared statement, finalised when it goes.
class SqlFile::Statement {
 public:
  Statement(SqlFile& file, const char* sql) : file_(file) {
    Prepared& cached = file.prepared_[sql];
    if (!cached.busy && cached.stmt) {
      slot_ = &cached;
    } else if (!cached.busy) {
      if (sqlite3_prepare_v2(file.db_, sql, -1, &cached.stmt, nullptr) == SQLITE_OK) slot_ = &cached;
      else file_.Fail(sql);
    }
    if (slot_) {
      slot_->busy = true;
      stmt_ = slot_->stmt;
    } else if (cached.busy && sqlite3_prepare_v2(file.db_, sql, -1, &stmt_, nullptr) != SQLITE_OK) {
      file_.Fail(sql);
    }
  }
  ~Statement() {
    if (slot_) {
      sqlite3_reset(stmt_);
      sqlite3_clear_bindings(stmt_);
      slot_->busy = false;
    } else {
      sqlite3_finalize(stmt_);
    }
  }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  Statement& Int(int at, std::int64_t v) {
    if (stmt_) sqlite3_bind_int64(stmt_, at, v);
    return *this;
  }
  Statement& Text(int at, const std::string& v) {
    if (stmt_) sqlite3_bind_text(stmt_, at, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
    return *this;
  }
  Statement& Blob(int at, const std::string& v) {
    if (stmt_) sqlite3_bind_blob(stmt_, at, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
    return *this;
  }
  Statement& Real(int at, double v) {
    if (stmt_) sqlite3_bind_double(stmt_, at, v);
    return *this;
  }
  // True while a row came; a failure clears the file's Ok().
  bool Step() {
    if (!stmt_) return false;
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc != SQLITE_DONE) file_.Fail(sqlite3_sql(stmt_));
    return false;
  }
  bool Run() {
    Step();
    return file_.ok_;
  }
  std::int64_t IntAt(int c) { return sqlite3_column_int64(stmt_, c); }
  double RealAt(int c) { return sqlite3_column_double(stmt_, c); }
  std::string BytesAt(int c) {
    const void* p = sqlite3_column_blob(stmt_, c);
    const int n = sqlite3_column_bytes(stmt_, c);
    return p ? std::string(static_cast<const char*>(p), static_cast<std::size_t>(n)) : std::string();
  }
  int SizeAt(int c) { return sqlite3_column_bytes(stmt_, c); }

 private:
  SqlFile& file_;
  Prepared* slot_ = nullptr;
  sqlite3_stmt* stmt_ = nullptr;
};

namespace {

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS objects(id INTEGER PRIMARY KEY, kind TEXT NOT NULL, parent INTEGER,"
    " ord INTEGER NOT NULL DEFAULT 0);"
    "CREATE INDEX IF NOT EXISTS objects_parent ON objects(parent, kind, ord, id);"
    "CREATE TABLE IF NOT EXISTS props(obj INTEGER NOT NULL, id INTEGER NOT NULL, tag INTEGER NOT NULL, value,"
    " PRIMARY KEY(obj, id)) WITHOUT ROWID;"
    "CREATE TABLE IF NOT EXISTS named(propid INTEGER PRIMARY KEY, guid TEXT NOT NULL, lid INTEGER, name TEXT);"
    "CREATE TABLE IF NOT EXISTS meta(key TEXT PRIMARY KEY, value);";

bool IsIntegerType(ULONG type) {
  return type == PT_I2 || type == PT_LONG || type == PT_BOOLEAN || type == PT_SYSTIME || type == PT_I8 ||
         type == PT_CURRENCY || type == PT_ERROR;
}
bool IsMultiType(ULONG type) { return (type & MV_FLAG) != 0; }

std::string PackMulti(const std::vector<std::string>& values) {
  std::string out;
  for (const std::string& v : values) {
    const std::uint32_t n = static_cast<std::uint32_t>(v.size());
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>(n >> (8 * i) & 0xFF));
    out += v;
  }
  return out;
}

std::vector<std::string> UnpackMulti(const std::string& packed) {
  std::vector<std::string> values;
  std::size_t at = 0;
  while (at + 4 <= packed.size()) {
    std::uint32_t n = 0;
    for (int i = 3; i >= 0; --i) n = n << 8 | static_cast<std::uint8_t>(packed[at + i]);
    at += 4;
    if (n > packed.size() - at) break;
    values.push_back(packed.substr(at, n));
    at += n;
  }
  return values;
}

std::string GuidText(const GUID& g) { return GuidToString(g); }

}  // namespace

SqlFile::~SqlFile() {
  for (auto& [sql, prepared] : prepared_) sqlite3_finalize(prepared.stmt);
  if (db_) sqlite3_close(db_);
}

bool SqlFile::Fail(const std::string& what) {
  ok_ = false;
  error = what + ": " + (db_ ? sqlite3_errmsg(db_) : "no database");
  return false;
}

bool SqlFile::Exec(const char* sql) {
  char* message = nullptr;
  if (sqlite3_exec(db_, sql, nullptr, nullptr, &message) == SQLITE_OK) return true;
  Fail(std::string(sql).substr(0, 40) + (message ? std::string(": ") + message : ""));
  sqlite3_free(message);
  return false;
}

bool SqlFile::Open(const std::string& path, bool create) {
  const int flags = SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0) | SQLITE_OPEN_FULLMUTEX;
  if (sqlite3_open_v2(path.c_str(), &db_, flags, nullptr) != SQLITE_OK) return Fail("open");
  sqlite3_busy_timeout(db_, 5000);
  if (!Exec("PRAGMA journal_mode=WAL;") || !Exec(kSchema)) return false;
  {
    Statement read(*this, "SELECT value FROM meta WHERE key='recordkey'");
    if (read.Step()) recordKey = read.BytesAt(0);
  }
  if (recordKey.size() != 16) {
    if (!create) return Fail("no record key");
    std::random_device random;
    recordKey.clear();
    for (int i = 0; i < 16; ++i) recordKey.push_back(static_cast<char>(random() & 0xFF));
    Statement write(*this, "INSERT OR REPLACE INTO meta(key, value) VALUES('recordkey', ?)");
    if (!write.Blob(1, recordKey).Run()) return false;
    Statement store(*this, "INSERT INTO objects(id, kind, parent, ord) VALUES(1, 'store', NULL, 0), (2, 'folder', 1, 0)");
    if (!store.Run()) return false;
  }
  return ok_;
}

std::string SqlFile::EntryId(std::int64_t id) const {
  std::string eid(4, '\0');
  eid += recordKey;
  for (int i = 0; i < 4; ++i) eid.push_back(static_cast<char>(id >> (8 * i) & 0xFF));
  return eid;
}

bool EntryIdOfStore(const SqlFile& file, const std::string& entryId) {
  return entryId.size() == 24 && entryId.compare(4, 16, file.recordKey) == 0;
}

std::int64_t SqlFile::ObjectOf(const std::string& entryId) {
  if (!EntryIdOfStore(*this, entryId)) return 0;
  std::int64_t id = 0;
  for (int i = 3; i >= 0; --i) id = id << 8 | static_cast<std::uint8_t>(entryId[20 + i]);
  return KindOf(id).empty() ? 0 : id;
}

std::string SqlFile::KindOf(std::int64_t id) {
  Statement s(*this, "SELECT kind FROM objects WHERE id=?");
  return s.Int(1, id).Step() ? s.BytesAt(0) : std::string();
}

std::int64_t SqlFile::ParentOf(std::int64_t id) {
  Statement s(*this, "SELECT parent FROM objects WHERE id=?");
  return s.Int(1, id).Step() ? s.IntAt(0) : 0;
}

std::vector<std::int64_t> SqlFile::Children(std::int64_t parent, const std::string& kind) {
  std::vector<std::int64_t> ids;
  Statement s(*this, "SELECT id FROM objects WHERE parent=? AND kind=? ORDER BY ord, id");
  s.Int(1, parent).Text(2, kind);
  while (s.Step()) ids.push_back(s.IntAt(0));
  return ids;
}

std::int64_t SqlFile::ChildCount(std::int64_t parent, const std::string& kind) {
  Statement s(*this, "SELECT COUNT(*) FROM objects WHERE parent=? AND kind=?");
  return s.Int(1, parent).Text(2, kind).Step() ? s.IntAt(0) : 0;
}

std::vector<std::int64_t> SqlFile::ChildrenAbove(std::int64_t parent, const std::string& kind, ULONG tag,
                                                std::int64_t bound) {
  std::vector<std::int64_t> ids;
  Statement s(*this,
              "SELECT o.id FROM objects o JOIN props p ON p.obj = o.id AND p.id = ? AND p.tag = ? "
              "WHERE o.parent = ? AND o.kind = ? AND p.value > ? ORDER BY o.ord, o.id");
  s.Int(1, PROP_ID(tag)).Int(2, tag).Int(3, parent).Text(4, kind).Int(5, bound);
  while (s.Step()) ids.push_back(s.IntAt(0));
  return ids;
}

namespace {

SPropValue Decode(ULONG stored, ULONG asked, std::int64_t i, double d, std::string bytes, std::size_t threshold) {
  ULONG type = PROP_TYPE(asked) == PT_UNSPECIFIED ? PROP_TYPE(stored) : PROP_TYPE(asked);
  const ULONG tag = PROP_TAG(type, PROP_ID(stored));
  if (type != PROP_TYPE(stored)) return SPropValue::Error(tag, MAPI_E_NOT_FOUND);
  if ((type == PT_STRING8 || type == PT_BINARY) && threshold && bytes.size() > threshold)
    return SPropValue::Error(tag, MAPI_E_NOT_ENOUGH_MEMORY);
  SPropValue v;
  v.ulPropTag = tag;
  if (type == PT_SYSTIME || type == PT_I8 || type == PT_CURRENCY) v.li = i;
  else if (IsIntegerType(type)) v.l = static_cast<std::int32_t>(i);
  else if (type == PT_DOUBLE || type == PT_APPTIME || type == PT_R4) v.d = d;
  else if (IsMultiType(type)) v.mv = UnpackMulti(bytes);
  else v.bin = std::move(bytes);
  return v;
}

}  // namespace

SPropValue SqlFile::Read(std::int64_t id, ULONG tag, std::size_t threshold) {
  Statement s(*this, "SELECT tag, value FROM props WHERE obj=? AND id=?");
  if (!s.Int(1, id).Int(2, PROP_ID(tag)).Step()) return SPropValue::Error(tag, MAPI_E_NOT_FOUND);
  return Decode(static_cast<ULONG>(s.IntAt(0)), tag, s.IntAt(1), s.RealAt(1), s.BytesAt(1), threshold);
}

std::vector<SPropValue> SqlFile::ReadAll(std::int64_t id, std::size_t threshold) {
  std::vector<SPropValue> values;
  Statement s(*this, "SELECT tag, value FROM props WHERE obj=? ORDER BY id");
  s.Int(1, id);
  while (s.Step())
    values.push_back(Decode(static_cast<ULONG>(s.IntAt(0)), PT_UNSPECIFIED, s.IntAt(1), s.RealAt(1), s.BytesAt(1), threshold));
  return values;
}

std::size_t SqlFile::Size(std::int64_t id) {
  Statement s(*this,
              "SELECT COALESCE(SUM(LENGTH(value)), 0) + 8 * COUNT(*) FROM props WHERE obj=? OR obj IN "
              "(SELECT id FROM objects WHERE parent=?)");
  return s.Int(1, id).Int(2, id).Step() ? static_cast<std::size_t>(s.IntAt(0)) : 0;
}

void SqlFile::Stamp(std::int64_t id) {
  std::string kind = KindOf(id);
  if (kind == "attach" || kind == "recip") {
    id = ParentOf(id);
    kind = KindOf(id);
  }
  if (kind != "message" && kind != "folder") return;
  Statement s(*this, "INSERT OR REPLACE INTO props(obj, id, tag, value) VALUES(?, ?, ?, ?)");
  s.Int(1, id).Int(2, PROP_ID(PR_LAST_MODIFICATION_TIME)).Int(3, PR_LAST_MODIFICATION_TIME).Int(4, MapiNow()).Run();
}

bool SqlFile::Write(std::int64_t id, const std::vector<SPropValue>& values) {
  bool stamped = false;
  for (const SPropValue& v : values) {
    const ULONG type = v.Type();
    if (type == PT_ERROR || type == PT_OBJECT || type == PT_NULL) continue;
    Statement s(*this, "INSERT OR REPLACE INTO props(obj, id, tag, value) VALUES(?, ?, ?, ?)");
    s.Int(1, id).Int(2, PROP_ID(v.ulPropTag)).Int(3, v.ulPropTag);
    if (type == PT_SYSTIME || type == PT_I8 || type == PT_CURRENCY) s.Int(4, v.li);
    else if (IsIntegerType(type)) s.Int(4, v.l);
    else if (type == PT_DOUBLE || type == PT_APPTIME || type == PT_R4) s.Real(4, v.d);
    else if (IsMultiType(type)) s.Blob(4, PackMulti(v.mv));
    else s.Blob(4, v.bin);
    if (!s.Run()) return false;
    stamped = stamped || v.ulPropTag == PR_LAST_MODIFICATION_TIME;
  }
  if (!stamped) Stamp(id);
  return ok_;
}

bool SqlFile::Delete(std::int64_t id, const SPropTagArray& tags) {
  for (ULONG tag : tags) {
    Statement s(*this, "DELETE FROM props WHERE obj=? AND id=?");
    if (!s.Int(1, id).Int(2, PROP_ID(tag)).Run()) return false;
  }
  Stamp(id);
  return ok_;
}

std::int64_t SqlFile::AddObject(const std::string& kind, std::int64_t parent) {
  Statement s(*this,
              "INSERT INTO objects(kind, parent, ord) SELECT ?, ?, COALESCE(MAX(ord), -1) + 1 FROM objects "
              "WHERE parent=? AND kind=?");
  if (!s.Text(1, kind).Int(2, parent).Int(3, parent).Text(4, kind).Run()) return 0;
  return sqlite3_last_insert_rowid(db_);
}

bool SqlFile::RemoveObject(std::int64_t id) {
  for (const char* kind : {"folder", "message", "attach", "recip"})
    for (std::int64_t child : Children(id, kind))
      if (!RemoveObject(child)) return false;
  Statement props(*this, "DELETE FROM props WHERE obj=?");
  Statement object(*this, "DELETE FROM objects WHERE id=?");
  return props.Int(1, id).Run() && object.Int(1, id).Run();
}

bool SqlFile::MoveObject(std::int64_t id, std::int64_t parent) {
  const std::string kind = KindOf(id);
  Statement s(*this,
              "UPDATE objects SET parent=?, ord=(SELECT COALESCE(MAX(ord), -1) + 1 FROM objects WHERE parent=? AND "
              "kind=?) WHERE id=?");
  if (!s.Int(1, parent).Int(2, parent).Text(3, kind).Int(4, id).Run()) return false;
  Stamp(id);
  return ok_;
}

std::int64_t SqlFile::CopyObject(std::int64_t id, std::int64_t parent) {
  const std::int64_t copy = AddObject(KindOf(id), parent);
  if (copy == 0) return 0;
  Statement s(*this, "INSERT INTO props(obj, id, tag, value) SELECT ?, id, tag, value FROM props WHERE obj=?");
  if (!s.Int(1, copy).Int(2, id).Run()) return 0;
  for (const char* kind : {"folder", "message", "attach", "recip"})
    for (std::int64_t child : Children(id, kind))
      if (CopyObject(child, copy) == 0) return 0;
  return copy;
}

HRESULT SqlFile::NamedIds(const std::vector<MAPINAMEID>& names, bool create, SPropTagArray* tags) {
  tags->clear();
  bool missing = false;
  for (const MAPINAMEID& n : names) {
    Statement find(*this, n.isName ? "SELECT propid FROM named WHERE guid=? AND name=?"
                                   : "SELECT propid FROM named WHERE guid=? AND lid=?");
    find.Text(1, GuidText(n.lpguid));
    if (n.isName) find.Text(2, n.name);
    else find.Int(2, n.lID);
    ULONG id = 0;
    if (find.Step()) {
      id = static_cast<ULONG>(find.IntAt(0));
    } else if (create) {
      Statement next(*this, "SELECT COALESCE(MAX(propid), 32767) + 1 FROM named");
      if (next.Step()) id = static_cast<ULONG>(next.IntAt(0));
      if (id > 0xFFFE) return MAPI_E_TABLE_TOO_BIG;
      Statement add(*this, "INSERT INTO named(propid, guid, lid, name) VALUES(?, ?, ?, ?)");
      add.Int(1, id).Text(2, GuidText(n.lpguid));
      if (n.isName) add.Text(4, n.name);
      else add.Int(3, n.lID);
      if (!add.Run()) return MAPI_E_DISK_ERROR;
    }
    if (id == 0) missing = true;
    tags->push_back(id ? PROP_TAG(PT_UNSPECIFIED, id) : PROP_TAG(PT_ERROR, 0));
  }
  if (!ok_) return MAPI_E_CORRUPT_DATA;
  return missing ? MAPI_W_ERRORS_RETURNED : S_OK;
}

void SqlFile::Begin() { Exec("BEGIN"); }

bool SqlFile::Commit() {
  if (!ok_) {
    Rollback();
    return false;
  }
  return Exec("COMMIT");
}

void SqlFile::Rollback() { sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr); }

}  // namespace ondo::platform::mapi
