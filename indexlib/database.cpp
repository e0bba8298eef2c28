#include "indexlib/database.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <system_error>

#include <unistd.h>

#include "core/text/utf8.h"
#include "indexlib/columnlists.h"
#include "indexlib/databaseparts.h"
#include "indexlib/positions.h"
#include "indexlib/results.h"
#include "indexlib/tokenizer.h"
#include "platform/folders.h"

namespace ondo::indexlib {

namespace {

// A write transaction is committed on its own after this many changes, so
// that the write-ahead log stays small between the program's commits (which
// come about once a second while a scan adds items: about as many items).
constexpr int32_t kAutoCommitChanges = 20000;
// The full-text table keeps an index of the words' first one and two
// characters, so that a search for a word being typed reads one list of
// items instead of merging the lists of every word it begins (from three
// characters on, the words it begins are few enough to merge). It makes the
// file larger (about 1.4 times) and adding slower, less so since segments
// are merged only once kAutoMergeSegments of them (not the engine's four)
// have gathered: sixteen, the most the engine merges at once, so that each
// word passes through as few merges as can be (a search reads a few more
// segments, no other items). The engine merges nothing inside a commit (its
// automatic merges, and its crisis merges of a whole level, would make that
// commit as long as the merge): after a commit, CommitStep asks for merge
// slices until no level holds that many segments. Files made with a smaller
// number are given this one when they are opened.
// Files made without it are still read as they are: their prefix searches
// give the same items, only more slowly, until an erase makes them anew.
constexpr char kPrefixIndexes[] = "1 2";
constexpr int kAutoMergeSegments = 16;
constexpr int kCrisisSegments = 200;
// The full-text engine keeps the words of new rows in memory up to this many
// bytes before it writes them out as a segment (its own default is 1 MB): a
// first scan's second of rows then makes a segment or two instead of a
// dozen, and fewer segments to merge. Files made with another size take this
// one when they are opened; the layout of the index stays as it is.
constexpr int kPendingWordBytes = 8 * 1024 * 1024;
// A merge slice stops after this long; each merge call in it writes at most
// kMergePages pages of the full-text index, so that one call stays far
// below the slice's time.
constexpr auto kSliceBudget = std::chrono::milliseconds(40);
constexpr int kMergePages = 16;
// The write-ahead log is never copied into the file inside a commit (the
// engine's own checkpoint would make that commit as long as the copy):
// once it holds this many pages not yet copied, CommitStep asks for one
// more slice, which copies them (a passive checkpoint, which never waits).
constexpr int kCheckpointPages = 2048;
// A log that has grown past this many pages all the same (passive copies
// cannot pass what a reader still reads) is copied whole and cut back to
// nothing at the next commit boundary, waiting for readers as long as the
// connection's busy time lets it.
constexpr int kTruncatePages = 8192;
// The size the log file is cut back to whenever it starts again.
constexpr int64_t kLogSizeLimit = 16ll << 20;
// How long a file that opened read-only again waits for the next attempt.
constexpr auto kReopenGap = std::chrono::seconds(30);
// The full-text index's own check runs once a load, as a slice after a
// merge (without the access lock); it gives up (without a verdict) after
// this long.
constexpr auto kCheckBudget = std::chrono::seconds(60);

enum LoadEvent { kStarting, kCompleting, kFinished, kReset };

class Writer : public platform::ComObject<IOndoWriter> {
 public:
  Writer(ComPtr<Database> database, uint64_t generation) : database_(std::move(database)), generation_(generation) {}
  const Database* Owner() const { return database_.Get(); }
  uint64_t Generation() const { return generation_; }

 private:
  ComPtr<Database> database_;
  uint64_t generation_;
};

void Cut(std::string& text, size_t maxBytes) {
  if (text.size() > maxBytes) text.resize(Utf8CutLength(text, maxBytes));
}

}  // namespace

struct Database::ItemTexts {
  std::vector<std::optional<std::string>> stored;   // per field, for the items table
  std::vector<std::optional<std::string>> indexed;  // per full-text column
  std::vector<std::pair<int32_t, std::string>> big; // big values that differ from their words
  size_t maxBytes = 0;
};

std::string DatabaseFileName(int32_t id) { return "ondoidx-" + std::to_string(id) + ".db"; }

std::string Database::FullTextColumn(int32_t field) { return "c" + std::to_string(field); }

Database::Database(CoreStatePtr core, int32_t id, std::string caption, std::string name, std::string folder)
    : core_(std::move(core)),
      id_(id),
      caption_(std::move(caption)),
      name_(std::move(name)),
      folder_(std::move(folder)),
      path_(platform::JoinPath(folder_, DatabaseFileName(id))) {}

namespace {

// Tells the database how many pages its write-ahead log holds after each
// commit.
int CountLogPages(void* context, sqlite3*, const char*, int pages) {
  static_cast<Database*>(context)->NoteLogPages(pages);
  return SQLITE_OK;
}

// How many virtual-machine steps run between two looks at a deadline.
constexpr int kStepsPerDeadlineCheck = 10000;

// Stops a statement once its deadline has passed.
int PastDeadline(void* context) {
  return std::chrono::steady_clock::now() >= *static_cast<std::chrono::steady_clock::time_point*>(context) ? 1 : 0;
}

}  // namespace

Database::~Database() {
  LockGuard guard(*core_);
  try {
    CommitOpen();
  } catch (...) {
  }
  CloseFile();
}

HRESULT Database::ClearLocked(bool& flag) {
  LockGuard guard(*core_);
  flag = false;
  return S_OK;
}

// ---- Error handling -------------------------------------------------------------

void Database::Fail(const char* operation, const std::exception& error) {
  const auto* sqlite = dynamic_cast<const SqliteError*>(&error);
  if (sqlite && sqlite->Code() == SQLITE_READONLY && state_ == State::kLoaded) {
    // Logged once: the writers are refused from here until the file can be
    // written again.
    if (!readOnly_) core_->Log("Index " + std::to_string(id_) + ": " + operation + " failed: " + error.what());
    readOnly_ = true;
    return;
  }
  core_->Log("Index " + std::to_string(id_) + ": " + operation + " failed: " + error.what());
  if (sqlite && sqlite->IsDamage() && state_ == State::kLoaded) {
    commitFailed_ = true;
    state_ = State::kDamaged;
    CloseFile();
  }
}

// ---- Loading ----------------------------------------------------------------------

bool Database::EnsureLoaded() {
  if (state_ == State::kLoaded && schemaEdited_) {
    schemaEdited_ = false;
    if (schema_.Signature() != loadedSignature_) {
      CommitOpen();
      CloseFile();
      state_ = State::kNotLoaded;
    }
  }
  if (state_ == State::kFailed && OpenRetryDue()) state_ = State::kNotLoaded;
  if (state_ != State::kNotLoaded) return state_ == State::kLoaded;
  SendLoadEvent(kStarting, 1);
  bool reset = false;
  TryOpen(&reset);
  if (reset) SendLoadEvent(kReset, 0);
  SendLoadEvent(kCompleting, 1);
  if (state_ == State::kLoaded) SendLoadEvent(kFinished, reset ? kLoadFinishedReset : kLoadFinishedOpened);
  return state_ == State::kLoaded;
}

bool Database::TryOpen(bool* reset) {
  state_ = State::kLoading;
  try {
    OpenFile(reset);
    state_ = State::kLoaded;
  } catch (const std::exception& error) {
    CloseFile();
    const auto* sqlite = dynamic_cast<const SqliteError*>(&error);
    if (sqlite && sqlite->IsDamage()) {
      state_ = State::kDamaged;
      commitFailed_ = true;
    } else {
      // Raised and logged once for a run of failed opens: the retries
      // (OpenRetryDue) do not report it again.
      const bool again = openRetrying_;
      state_ = State::kFailed;
      openRetrying_ = true;
      failedWithoutAccess_ = !FolderWritable();
      nextReopen_ = std::chrono::steady_clock::now() + kReopenGap;
      if (again) return false;
      loadFailed_ = true;
    }
    core_->Log("Index " + std::to_string(id_) + ": could not open " + path_ + ": " + error.what());
    return false;
  }
  if (openRetrying_) core_->Log("Index " + std::to_string(id_) + ": opened once it could be written again");
  openRetrying_ = false;
  return true;
}

void Database::EnsureUsable() {
  if (!EnsureLoaded()) throw NotUsable{};
}

namespace {

// Whether the process may write the path (false when it is missing and
// `mayBeMissing` is not set).
bool MayWrite(const std::string& path, bool mayBeMissing) {
  if (access(path.c_str(), W_OK) == 0) return true;
  return mayBeMissing && errno == ENOENT;
}

}  // namespace

bool Database::FolderWritable(bool fileMayBeMissing) const {
  return MayWrite(path_, fileMayBeMissing) && MayWrite(folder_, false) && MayWrite(path_ + "-wal", true) &&
         MayWrite(path_ + "-shm", true);
}

bool Database::OpenRetryDue() {
  // While the folder cannot be written (a read-only mount, say) the engine
  // cannot make the log's side files: wait for the access; once it is back,
  // try at once. A failure with access is tried again after a while.
  if (!FolderWritable()) {
    failedWithoutAccess_ = true;
    return false;
  }
  return failedWithoutAccess_ || std::chrono::steady_clock::now() >= nextReopen_;
}

bool Database::ReopenIfWritable() {
  if (!readOnly_) return true;
  if (!FolderWritable(false)) return false;
  // A file that still opens read-only is tried again only after a while.
  const auto now = std::chrono::steady_clock::now();
  if (now < nextReopen_) return false;
  nextReopen_ = now + kReopenGap;
  // The open connection stays read-only whatever the file is now: open it
  // anew. The check of the full-text index ran (or is due) for this load
  // already and is not asked for again.
  const bool checkDue = checkDue_;
  CommitOpen();  // what it cannot commit is reported as lost after a commit
  if (state_ != State::kLoaded) return false;
  CloseFile();
  readOnly_ = false;
  state_ = State::kNotLoaded;
  if (!EnsureLoaded()) return false;
  checkDue_ = checkDue_ && checkDue;
  core_->Log("Index " + std::to_string(id_) + ": the file can be written again");
  return !readOnly_;
}

void Database::OpenFile(bool* reset) {
  std::error_code ignored;
  std::filesystem::create_directories(folder_, ignored);
  connection_ = std::make_unique<Connection>(path_);
  ConfigureConnection();
  readOnly_ = sqlite3_db_readonly(connection_->Handle(), "main") == 1;
  int64_t tables = 0;
  bool hasMeta = false;
  {
    Statement& q = Sql("SELECT count(*), count(CASE WHEN name = 'meta' THEN 1 END) FROM sqlite_master");
    StatementScope scope(q);
    q.Step();
    tables = q.Int(0);
    hasMeta = q.Int(1) > 0;
  }
  std::string stored;
  if (hasMeta) {
    Statement& q = Sql("SELECT value FROM meta WHERE key = 'schema'");
    StatementScope scope(q);
    if (q.Step()) stored = q.Text(0);
  }
  const std::string signature = schema_.Signature();
  if (tables > 0 && stored != signature && stored == schema_.Signature(Schema::PreviousFormatName())) {
    UpgradeCopiedBlocks();
    stored = signature;
  }
  if (tables > 0 && stored != signature) {
    core_->Log("Index " + std::to_string(id_) + ": " + path_ +
               " was made with other fields or a layout this program cannot upgrade; it is made afresh "
               "and its items are indexed again");
    *reset = true;
    CloseFile();
    RemoveFiles();
    connection_ = std::make_unique<Connection>(path_);
    ConfigureConnection();
    tables = 0;
  }
  // A file made afresh (none was there, or it was empty) holds none of the
  // items that the program's own files may still name: that is a reset.
  if (tables == 0) {
    CreateTables();
    *reset = true;
  }
  loadedSignature_ = signature;
  schemaEdited_ = false;
  KeepMergeSettings();
  BuildSql();
  // A file that cannot be written keeps them until it is opened writable.
  if (!readOnly_) DropInterruptedItems();
  ReadCounters();
  open_.clear();
  filled_.clear();
  logPages_ = copiedPages_ = 0;
  checkDue_ = !*reset;
  for (int32_t field : lookupFields_) MakeLookupIndex(field);
  ++generation_;
}

// Items whose text had not ended when the file was last closed (a kill, a
// crash, a close in the middle of a document) are dropped: their words
// never reached the full-text index, and with the item gone the next scan
// of their source finds them missing and adds them again, text and all.
void Database::DropInterruptedItems() {
  int64_t open = 0;
  {
    Statement& q = Sql("SELECT count(*) FROM items WHERE state = " + std::to_string(kItemOpen));
    StatementScope scope(q);
    q.Step();
    open = q.Int(0);
  }
  if (open == 0) return;
  connection_->Exec("BEGIN IMMEDIATE");
  try {
    connection_->Exec("DELETE FROM bigvalues WHERE item IN (SELECT num FROM items WHERE state = " +
                      std::to_string(kItemOpen) + ")");
    connection_->Exec(clearColumnsSql_ + " WHERE state = " + std::to_string(kItemOpen));
    connection_->Exec("COMMIT");
  } catch (...) {
    sqlite3_exec(connection_->Handle(), "ROLLBACK", nullptr, nullptr, nullptr);
    throw;
  }
  core_->Log("Index " + std::to_string(id_) + ": " + std::to_string(open) +
             " item(s) whose text did not end were dropped, to be indexed again");
}

// The engine keeps its merge and pending-word settings in the file; a file
// made with other ones gets this program's (the layout of the index stays as
// it is).
void Database::KeepMergeSettings() {
  const std::pair<const char*, int> settings[] = {{"usermerge", kAutoMergeSegments},
                                                   {"hashsize", kPendingWordBytes}};
  for (const auto& [key, value] : settings) {
    std::string stored;
    {
      Statement& q = Sql("SELECT v FROM fts_config WHERE k = ?1");
      StatementScope scope(q);
      q.Bind(1, std::string_view(key));
      if (q.Step()) stored = q.Text(0);
    }
    if (stored == std::to_string(value)) continue;
    try {
      connection_->Exec("INSERT INTO fts(fts, rank) VALUES('" + std::string(key) + "', " + std::to_string(value) + ")");
    } catch (const SqliteError& error) {
      // The file still works with its own settings.
      if (error.IsDamage()) throw;
      core_->Log("Index " + std::to_string(id_) + ": merge settings kept as they were: " + error.what());
      return;
    }
  }
}

void Database::ConfigureConnection() {
  sqlite3_busy_timeout(connection_->Handle(), 1000);
  connection_->Exec("PRAGMA journal_mode=WAL");
  connection_->Exec("PRAGMA synchronous=NORMAL; PRAGMA temp_store=MEMORY; PRAGMA cache_size=-16384");
  connection_->Exec("PRAGMA wal_autocheckpoint=0");
  connection_->Exec("PRAGMA journal_size_limit=" + std::to_string(kLogSizeLimit));
  sqlite3_wal_hook(connection_->Handle(), &CountLogPages, this);
  RegisterTokenizer(connection_->Handle());
}

void Database::CreateFullTextTable(const std::string& name) {
  const int32_t columns = std::max<int32_t>(schema_.Count(), 1);
  connection_->Exec("CREATE VIRTUAL TABLE " + name + " USING fts5(" + ColumnList("c", columns) + ", tokenize='" +
                    kTokenizerName + "', columnsize=0, prefix='" + kPrefixIndexes + "')");
  const std::string set = "INSERT INTO " + name + "(" + name + ", rank) VALUES(";
  connection_->Exec(set + "'automerge', 0)");
  connection_->Exec(set + "'usermerge', " + std::to_string(kAutoMergeSegments) + ")");
  connection_->Exec(set + "'crisismerge', " + std::to_string(kCrisisSegments) + ")");
  connection_->Exec(set + "'hashsize', " + std::to_string(kPendingWordBytes) + ")");
}

void Database::CreateTables() {
  const int32_t fields = schema_.Count();
  std::string items = "CREATE TABLE items(num INTEGER PRIMARY KEY, state INTEGER NOT NULL";
  for (int32_t f = 0; f < fields; ++f) items += ", " + RowColumn(f);
  items += ")";
  connection_->Exec("BEGIN");
  try {
    connection_->Exec("CREATE TABLE meta(key TEXT PRIMARY KEY, value TEXT)");
    connection_->Exec(items);
    connection_->Exec(
        "CREATE TABLE bigvalues(item INTEGER NOT NULL, field INTEGER NOT NULL, value, PRIMARY KEY(item, field)) "
        "WITHOUT ROWID");
    CreateFullTextTable("fts");
    Statement insert(*connection_, "INSERT INTO meta(key, value) VALUES('schema', ?1)");
    insert.Bind(1, schema_.Signature()).Run();
    connection_->Exec("COMMIT");
  } catch (...) {
    sqlite3_exec(connection_->Handle(), "ROLLBACK", nullptr, nullptr, nullptr);
    throw;
  }
}

// The file goes first: a kill part way leaves no file (which the next open
// makes afresh, announcing a reset; the engine drops a log found without its
// file) rather than a file without the log that completes it.
void Database::RemoveFiles() {
  std::error_code error;
  std::filesystem::remove(path_, error);
  if (error) throw std::runtime_error("could not remove " + path_ + ": " + error.message());
  for (const char* suffix : {"-wal", "-shm", "-journal"}) {
    std::error_code ignored;
    std::filesystem::remove(path_ + suffix, ignored);
  }
}

void Database::CloseFile() {
  {
    // A slice still working on the side connection (on another thread)
    // closes it itself when it ends; nobody waits for it here.
    std::unique_lock<std::mutex> own(checkpointMutex_, std::try_to_lock);
    if (own) checkpointer_.reset();
    else sideStale_ = true;
  }
  insertItem_ = insertFullText_ = nullptr;
  statements_.clear();
  connection_.reset();
  inTransaction_ = false;
  lookupIndexes_.clear();
}

void Database::BuildSql() {
  const int32_t fields = schema_.Count();
  const int32_t columns = std::max<int32_t>(fields, 1);
  insertItemSql_ = "INSERT INTO items(num, state" + std::string(fields ? ", " : "") + ColumnList("f", fields) +
                   ") VALUES(?1, ?2" + std::string(fields ? ", " : "") + ParameterList(3, fields) + ")";
  insertFullTextSql_ =
      "INSERT INTO fts(rowid, " + ColumnList("c", columns) + ") VALUES(?1, " + ParameterList(2, columns) + ")";
  clearColumnsSql_ = "UPDATE items SET state = " + std::to_string(kItemDeleted);
  for (int32_t f = 0; f < fields; ++f) clearColumnsSql_ += ", " + RowColumn(f) + " = NULL";
  clearItemSql_ = clearColumnsSql_ + " WHERE num = ?1";
}

void Database::ReadCounters() {
  {
    Statement& q = Sql("SELECT coalesce(max(num) + 1, 0), count(CASE WHEN state <> 1 THEN 1 END) FROM items");
    StatementScope scope(q);
    q.Step();
    next_ = static_cast<int32_t>(q.Int(0));
    live_ = static_cast<int32_t>(q.Int(1));
  }
  lastAdded_ = next_ - 1;
  sortKeys_.Clear();
}

void Database::MakeLookupIndex(int32_t field) {
  if (!schema_.IsLookup(field) || lookupIndexes_.count(field)) return;
  const std::string column = RowColumn(field);
  connection_->Exec("CREATE INDEX IF NOT EXISTS ix_" + column + " ON items(" + column + ")");
  lookupIndexes_.insert(field);
}

void Database::SendLoadEvent(int kind, int32_t argument) {
  const ComPtr<IOndoLoadEvents> events = loadEvents_;
  if (!events) return;
  switch (kind) {
    case kStarting:
      events->LoadStarting(id_, argument);
      break;
    case kCompleting:
      events->LoadCompleting(id_, argument);
      break;
    case kFinished:
      events->LoadFinished(id_, argument);
      break;
    case kReset:
      events->DatabaseReset(id_);
      break;
  }
}

// ---- Statements and transactions --------------------------------------------------

Statement& Database::Sql(const std::string& sql) {
  auto it = statements_.find(sql);
  if (it == statements_.end()) it = statements_.emplace(sql, std::make_unique<Statement>(*connection_, sql)).first;
  return *it->second;
}

Statement& Database::Sql(Statement*& slot, const std::string& sql) {
  if (!slot) slot = &Sql(sql);
  return *slot;
}

void Database::BeginWrite() {
  if (inTransaction_) return;
  Sql("BEGIN IMMEDIATE").Run();
  inTransaction_ = true;
  transactionChanges_ = 0;
}

void Database::Changed() {
  ++changeCount_;
  needsFlush_ = true;
  needsMerge_ = true;
  if (inTransaction_ && ++transactionChanges_ >= kAutoCommitChanges) CommitOpen();
}

bool Database::CommitOpen() {
  if (!inTransaction_ || !connection_) return false;
  inTransaction_ = false;
  mergeDue_ = true;
  try {
    Sql("COMMIT").Run();
    if (logPages_ >= std::max(truncateAt_, kTruncatePages)) TruncateLog();
  } catch (const SqliteError& error) {
    sqlite3_exec(connection_->Handle(), "ROLLBACK", nullptr, nullptr, nullptr);
    core_->Log("Index " + std::to_string(id_) + ": commit failed: " + error.what());
    if (error.IsDamage()) {
      commitFailed_ = true;
      state_ = State::kDamaged;
      CloseFile();
      return true;
    }
    errorAfterCommit_ = true;
    ForgetUncommitted();
  }
  return true;
}

// Outside a transaction: every page of the log goes into the file and the
// log is cut to nothing; a reader that keeps it busy leaves it until the log
// has grown by another share (so that commits do not each wait for it).
void Database::TruncateLog() {
  int logged = 0, copied = 0;
  const int rc =
      sqlite3_wal_checkpoint_v2(connection_->Handle(), nullptr, SQLITE_CHECKPOINT_TRUNCATE, &logged, &copied);
  if (rc == SQLITE_OK) {
    logPages_ = copiedPages_ = 0;
    truncateAt_ = 0;
    return;
  }
  truncateAt_ = logPages_ + kTruncatePages / 8;
  if (rc != SQLITE_BUSY && rc != SQLITE_LOCKED) {
    core_->Log("Index " + std::to_string(id_) + ": log not cut back: " + sqlite3_errmsg(connection_->Handle()));
  }
}

void Database::NoteLogPages(int pages) {
  if (pages < copiedPages_) copiedPages_ = 0;  // the log started again from its beginning
  logPages_ = pages;
}

bool Database::CheckpointDue() const {
  return state_ == State::kLoaded && connection_ && !readOnly_ && logPages_ - copiedPages_ >= kCheckpointPages;
}

void Database::Checkpoint() {
  if (!connection_ || inTransaction_) return;
  int logged = 0, copied = 0;
  const int rc =
      sqlite3_wal_checkpoint_v2(connection_->Handle(), nullptr, SQLITE_CHECKPOINT_PASSIVE, &logged, &copied);
  if (rc != SQLITE_OK && rc != SQLITE_BUSY) throw SqliteError(rc, sqlite3_errmsg(connection_->Handle()));
  logPages_ = std::max(logged, 0);
  copiedPages_ = std::max(copied, 0);
}

// The copy runs on a connection of its own, without the access lock: other
// threads read and write meanwhile (the engine lets a passive checkpoint run
// beside them), so that no one waits for the disk.
void Database::CheckpointUnlocked() {
  {
    std::lock_guard<std::mutex> own(checkpointMutex_);
    try {
      sqlite3_wal_checkpoint_v2(SideConnection().Handle(), nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    } catch (const SqliteError&) {
      checkpointer_.reset();
    }
    if (sideStale_.exchange(false)) checkpointer_.reset();
  }
  // The next slice is due once as many pages again are logged, whether or
  // not this one could copy everything (what it left, the next one copies),
  // so that a log that cannot be copied now never asks for slices in a loop.
  LockGuard guard(*core_);
  copiedPages_ = logPages_;
}

bool Database::MergeDue() const {
  return state_ == State::kLoaded && connection_ && !readOnly_ && mergeDue_ && !inTransaction_;
}

HRESULT Database::MergeAfterCommitStep(bool probe) {
  return Guarded("Merge", [&] {
    const auto now = std::chrono::steady_clock::now();
    if (!MergeDue()) return S_OK;
    // A slice that fails leaves the merge to the next commit, so that a
    // file that refuses the merge never asks for slices in a loop.
    mergeDue_ = false;
    mergeDue_ = !MergeUntil(probe ? now : now + kSliceBudget);
    return S_OK;
  });
}

// Merge calls until there is nothing to merge (true) or the deadline has
// passed (false). Outside a write transaction the slice's calls share one
// transaction of their own: each call alone would be a commit, writing the
// pages it changed to the log again and again. A kill during the slice loses
// only merge work, never an item.
bool Database::MergeUntil(std::chrono::steady_clock::time_point deadline) {
  Statement& merge = Sql("INSERT INTO fts(fts, rank) VALUES('merge', " + std::to_string(kMergePages) + ")");
  const bool own = !inTransaction_ && sqlite3_get_autocommit(connection_->Handle()) != 0;
  if (own) Sql("BEGIN IMMEDIATE").Run();
  bool done = false;
  try {
    for (;;) {
      const int64_t before = connection_->TotalChanges();
      merge.Run();
      // A merge call that did no work counts fewer than two changes.
      if (connection_->TotalChanges() - before < 2) {
        done = true;
        break;
      }
      needsFlush_ = true;
      if (std::chrono::steady_clock::now() >= deadline) break;
    }
    if (own) Sql("COMMIT").Run();
  } catch (const SqliteError&) {
    if (own && connection_ && !sqlite3_get_autocommit(connection_->Handle())) {
      sqlite3_exec(connection_->Handle(), "ROLLBACK", nullptr, nullptr, nullptr);
    }
    throw;
  }
  return done;
}

void Database::RollbackOpen() {
  if (inTransaction_ && connection_) sqlite3_exec(connection_->Handle(), "ROLLBACK", nullptr, nullptr, nullptr);
  inTransaction_ = false;
}

// After a transaction was lost: the counters come back from the file.
void Database::ForgetUncommitted() {
  inTransaction_ = false;
  const int32_t lastAdded = lastAdded_;
  ReadCounters();
  lastAdded_ = std::min(lastAdded, next_ - 1);
  // Open items whose row went with the transaction are gone; the others
  // are still open on disk and keep what was delivered to them.
  open_.erase(open_.lower_bound(next_), open_.end());
  ++changeCount_;
}

bool Database::ValidWriter(IOndoWriter* writer) const {
  const auto* mine = dynamic_cast<const Writer*>(writer);
  return mine && mine->Owner() == this && mine->Generation() == generation_ && state_ == State::kLoaded;
}

// Runs `body`; when it fails, `undo` takes back what it changed. (No
// savepoints: the full-text engine writes its pending words out at every
// savepoint, which would make a segment of every item.)
template <class Body, class Undo>
void Database::Write(Body body, Undo undo) {
  BeginWrite();
  try {
    body();
  } catch (const SqliteError&) {
    // Some failures end the whole transaction, which takes everything back.
    if (connection_ && sqlite3_get_autocommit(connection_->Handle())) {
      errorAfterCommit_ = true;
      ForgetUncommitted();
    } else {
      try {
        undo();
      } catch (const SqliteError&) {
      }
    }
    throw;
  }
}

// ---- Identity and state -------------------------------------------------------------

HRESULT Database::GetId(int32_t* id) { return Put(id, id_); }

HRESULT Database::GetCaption(std::string* caption) { return Put(caption, caption_); }

HRESULT Database::GetName(std::string* name) { return Put(name, name_); }

HRESULT Database::GetFolder(std::string* folder) { return Put(folder, folder_); }

HRESULT Database::ChangeCount(int32_t* count) { return PutLocked(*core_, count, changeCount_); }

HRESULT Database::IsReady(bool* ready) {
  if (!ready) return E_POINTER;
  return Guarded("IsReady", [&] { return Put(ready, EnsureLoaded()); });
}

HRESULT Database::Load(bool* ok) {
  if (!ok) return E_POINTER;
  return Guarded("Load", [&] {
    const bool loaded = EnsureLoaded();
    if (state_ == State::kFailed) return E_FAIL;
    return Put(ok, loaded);
  });
}

HRESULT Database::IsLoadState(int32_t state, bool* is) {
  LockGuard guard(*core_);
  int32_t current = kLoadStateNotLoaded;
  if (state_ == State::kLoading) current = kLoadStateLoading;
  if (state_ == State::kLoaded) current = kLoadStateLoaded;
  return Put(is, current == state);
}

HRESULT Database::IsEmpty(bool* empty) {
  if (!empty) return E_POINTER;
  return Guarded("IsEmpty", [&] {
    EnsureUsable();
    return Put(empty, live_ == 0);
  });
}

HRESULT Database::LastAddedItem(int32_t* item) {
  if (!item) return E_POINTER;
  return Guarded("LastAddedItem", [&] {
    EnsureUsable();
    return Put(item, lastAdded_);
  });
}

HRESULT Database::ItemExists(int32_t item, bool* exists) {
  if (!exists) return E_POINTER;
  return Guarded("ItemExists", [&] {
    EnsureUsable();
    return Put(exists, item >= 0 && item < next_);
  });
}

HRESULT Database::IsItemDeleted(int32_t item, bool* deleted) {
  if (!deleted) return E_POINTER;
  return Guarded("IsItemDeleted", [&] {
    EnsureUsable();
    if (item < 0 || item >= next_) return Put(deleted, false);
    Statement& q = Sql("SELECT state FROM items WHERE num = ?1");
    StatementScope scope(q);
    q.Bind(1, item);
    return Put(deleted, !q.Step() || q.Int(0) == kItemDeleted);
  });
}

// ---- Conditions -----------------------------------------------------------------------

HRESULT Database::LoadFailed(bool* raised) { return PutLocked(*core_, raised, loadFailed_); }

HRESULT Database::ClearLoadFailed() { return ClearLocked(loadFailed_); }

HRESULT Database::CommitFailed(bool* raised) { return PutLocked(*core_, raised, commitFailed_); }

HRESULT Database::ClearCommitFailed() { return ClearLocked(commitFailed_); }

HRESULT Database::TooLarge(bool* raised) { return Put(raised, false); }

HRESULT Database::ClearTooLarge() { return S_OK; }

HRESULT Database::ErrorAfterCommit(bool* raised) { return PutLocked(*core_, raised, errorAfterCommit_); }

HRESULT Database::ClearErrorAfterCommit() { return ClearLocked(errorAfterCommit_); }

HRESULT Database::ReportUpdateFailure(bool outOfResources) {
  LockGuard guard(*core_);
  core_->Log("Index " + std::to_string(id_) + ": the program could not update the index" +
             (outOfResources ? " (out of resources)" : ""));
  return S_OK;
}

HRESULT Database::SetLoadEvents(IOndoLoadEvents* events) {
  LockGuard guard(*core_);
  loadEvents_ = ComPtr<IOndoLoadEvents>(events);
  return S_OK;
}

HRESULT Database::SetInterruptor(IOndoInterruptor* interruptor) {
  LockGuard guard(*core_);
  interruptor_ = ComPtr<IOndoInterruptor>(interruptor);
  return S_OK;
}

// ---- Field definitions ------------------------------------------------------------------

HRESULT Database::SetFieldCount(int32_t count) {
  if (count < 0) return E_INVALIDARG;
  LockGuard guard(*core_);
  schema_.SetCount(count);
  schemaEdited_ = state_ == State::kLoaded;
  return S_OK;
}

HRESULT Database::DefineField(int32_t position, std::string_view name, int32_t, int32_t, int32_t dataType,
                              int32_t fieldClass, bool fullText, bool column, bool big, int32_t limit) {
  LockGuard guard(*core_);
  FieldDef def;
  def.name = std::string(name);
  def.type = dataType;
  def.fieldClass = fieldClass;
  def.fullText = fullText;
  def.column = column;
  def.big = big;
  def.limit = limit;
  if (!schema_.Define(position, std::move(def))) return E_INVALIDARG;
  schemaEdited_ = schemaEdited_ || state_ == State::kLoaded;
  return S_OK;
}

HRESULT Database::DefineCompositeField(int32_t field, int32_t keyField, const int32_t* parts, int32_t partCount) {
  if (partCount < 0 || (partCount > 0 && !parts)) return E_INVALIDARG;
  LockGuard guard(*core_);
  if (!schema_.DefineComposite(field, keyField, std::vector<int32_t>(parts, parts + partCount))) return E_INVALIDARG;
  schemaEdited_ = schemaEdited_ || state_ == State::kLoaded;
  return S_OK;
}

HRESULT Database::SetColumnCaption(std::string_view caption, int32_t position) {
  LockGuard guard(*core_);
  if (!schema_.Has(position)) return E_INVALIDARG;
  columnCaptions_[position] = std::string(caption);
  return S_OK;
}

HRESULT Database::IsFieldIndexed(int32_t field, bool* indexed) {
  LockGuard guard(*core_);
  return Put(indexed, schema_.IsIndexed(field));
}

HRESULT Database::GetFieldList(std::string* list) {
  if (!list) return E_POINTER;
  LockGuard guard(*core_);
  list->clear();
  for (int32_t f = 0; f < schema_.Count(); ++f) {
    const FieldDef& def = schema_.Field(f);
    if (def.defined && !def.composite) *list += def.name;
    *list += '\n';
  }
  return S_OK;
}

HRESULT Database::SetLookupField(const int32_t* fields, const int32_t*, int32_t count) {
  if (count < 0 || (count > 0 && !fields)) return E_INVALIDARG;
  return Guarded("SetLookupField", [&] {
    for (int32_t i = 0; i < count; ++i) {
      if (!schema_.IsLookup(fields[i])) continue;
      lookupFields_.insert(fields[i]);
      if (state_ == State::kLoaded) MakeLookupIndex(fields[i]);
    }
    return S_OK;
  });
}

// ---- Writes -----------------------------------------------------------------------------

HRESULT Database::GetWriter(IOndoWriter** writer) {
  if (!writer) return E_POINTER;
  *writer = nullptr;
  return Guarded("GetWriter", [&] {
    EnsureUsable();
    if (!ReopenIfWritable()) return E_FAIL;
    *writer = MakeCom<Writer>(ComPtr<Database>(this), generation_).Detach();
    return S_OK;
  });
}

Database::ItemTexts Database::ReadItem(IOndoIndexItem* item) {
  ItemTexts texts;
  int32_t maxBody = 0;
  if (platform::Failed(item->MaxBodySize(&maxBody))) maxBody = 0;
  texts.maxBytes = static_cast<size_t>(maxBody > 0 ? maxBody : kDefaultMaxBodySize);
  const int32_t fields = schema_.Count();
  texts.stored.resize(static_cast<size_t>(fields));
  texts.indexed.resize(static_cast<size_t>(std::max<int32_t>(fields, 1)));
  // An item that names the fields it gives is asked for those alone.
  const int32_t* given = nullptr;
  const int32_t* givenEnd = nullptr;
  bool limited = false;
  ComPtr<IOndoItemFields> fieldList;
  if (platform::Succeeded(item->QueryInterface(IOndoItemFields::kIid, fieldList.ReleaseAndGetVoidAddress())) &&
      fieldList) {
    int32_t count = 0;
    limited = platform::Succeeded(fieldList->GivenFields(&given, &count)) && count >= 0 && (given || count == 0);
    if (limited) givenEnd = given + count;
  }
  std::string value, formatted;
  for (const Schema::ReadStep& step : schema_.ReadSteps()) {
    const auto slot = static_cast<size_t>(step.field);
    if (limited) {
      while (given != givenEnd && *given < step.field) ++given;
      if (given == givenEnd || *given != step.field) continue;
    }
    value.clear();
    if (platform::Failed(item->GetFieldText(step.field, &value))) value.clear();
    if (step.big) Cut(value, texts.maxBytes);
    else if (step.limit > 0) Cut(value, static_cast<size_t>(step.limit));
    const bool stored = step.stored && !value.empty();
    if (!step.indexed) {
      if (stored) texts.stored[slot] = std::move(value);
      continue;
    }
    bool hasFormatted = false;
    if (platform::Failed(item->HasFormattedText(step.field, &hasFormatted))) hasFormatted = false;
    formatted.clear();
    const bool own = hasFormatted && platform::Succeeded(item->GetFormattedText(step.field, &formatted));
    if (own && step.big) Cut(formatted, texts.maxBytes);
    const std::string& words = own ? formatted : value;
    if (!words.empty()) texts.indexed[slot] = words;
    if (own && step.big && formatted != value) texts.big.emplace_back(step.field, std::move(value));
    else if (stored) texts.stored[slot] = std::move(value);
  }
  return texts;
}

void Database::InsertItem(int32_t number, const ItemTexts& texts, bool open) {
  {
    Statement& q = Sql(insertItem_, insertItemSql_);
    StatementScope scope(q);
    q.Bind(1, number).Bind(2, open ? kItemOpen : kItemLive);
    // Parameters left unbound are NULL.
    for (size_t f = 0; f < texts.stored.size(); ++f) {
      if (texts.stored[f]) q.BindUntilReset(static_cast<int>(3 + f), *texts.stored[f]);
    }
    q.Step();
  }
  // An open item's full-text row is written once, when its text is whole.
  if (!open) InsertFullTextRow(number, texts.indexed);
  for (const auto& [field, value] : texts.big) {
    Statement& q = Sql("INSERT OR REPLACE INTO bigvalues(item, field, value) VALUES(?1, ?2, ?3)");
    StatementScope scope(q);
    q.Bind(1, number).Bind(2, field).Bind(3, value);
    q.Step();
  }
}

HRESULT Database::AddItem(IOndoWriter* writer, IOndoIndexItem* item, bool textFollows, int32_t* status) {
  if (!status || !item) return E_POINTER;
  *status = kNotTaken;
  return Guarded("AddItem", [&] {
    if (!ValidWriter(writer)) return E_INVALIDARG;
    ItemTexts texts = ReadItem(item);
    // The item's own code may have called back into the library.
    if (!ValidWriter(writer)) return E_INVALIDARG;
    const int32_t number = next_;
    try {
      Write([&] { InsertItem(number, texts, textFollows); }, [&] { RemoveRows(number); });
    } catch (const SqliteError& error) {
      if (error.IsDamage()) throw;
      core_->Log("Index " + std::to_string(id_) + ": item not taken: " + error.what());
      return S_OK;
    }
    next_ = number + 1;
    lastAdded_ = number;
    ++live_;
    for (size_t f = 0; f < texts.stored.size(); ++f) {
      if (texts.stored[f]) sortKeys_.Update(static_cast<int32_t>(f), number, *texts.stored[f]);
    }
    if (textFollows) {
      OpenItem& open = open_[number];
      open.maxBytes = texts.maxBytes;
      open.columns = std::move(texts.indexed);
    }
    *status = kTaken;
    Changed();
    return S_OK;
  });
}

void Database::InsertFullTextRow(int32_t item, const std::vector<std::optional<std::string>>& columns) {
  Statement& q = Sql(insertFullText_, insertFullTextSql_);
  StatementScope scope(q);
  q.Bind(1, item);
  // Parameters left unbound are NULL.
  for (size_t c = 0; c < columns.size(); ++c) {
    if (columns[c]) q.BindUntilReset(static_cast<int>(2 + c), *columns[c]);
  }
  q.Step();
}

void Database::RemoveRows(int32_t item) {
  Sql("DELETE FROM fts WHERE rowid = ?1").Bind(1, item).Run();
  Sql("DELETE FROM bigvalues WHERE item = ?1").Bind(1, item).Run();
  Sql("DELETE FROM items WHERE num = ?1").Bind(1, item).Run();
}

void Database::CloseOpenItem(int32_t item, OpenItem& open) {
  std::vector<std::optional<std::string>> columns = open.columns;
  for (const auto& [field, text] : open.text) {
    if (text.empty()) continue;
    std::optional<std::string>& column = columns[static_cast<size_t>(field)];
    column = column && !column->empty() ? *column + "\n" + text : text;
  }
  bool inserted = false;
  Write(
      [&] {
        InsertFullTextRow(item, columns);
        inserted = true;
        Sql("UPDATE items SET state = 0 WHERE num = ?1 AND state = 2").Bind(1, item).Run();
      },
      [&] {
        if (inserted) Sql("DELETE FROM fts WHERE rowid = ?1").Bind(1, item).Run();
      });
}

// An item whose body fills up is closed at once: its row is written, and
// what comes for it afterwards (more text, the last delivery) is answered
// kBodyFull without being looked at.
HRESULT Database::AddText(IOndoWriter* writer, int32_t item, std::string_view text, int32_t field, bool last,
                          int32_t* status) {
  if (!status) return E_POINTER;
  *status = kNotTaken;
  return Guarded("AddText", [&] {
    if (!ValidWriter(writer)) return E_INVALIDARG;
    const auto it = open_.find(item);
    if (it == open_.end()) {
      // Not open (never, closed, deleted, or dropped at a load): nothing can
      // take the text, unless the item was closed full.
      if (filled_.count(item)) {
        *status = kBodyFull;
        if (last) filled_.erase(item);
      }
      return S_OK;
    }
    OpenItem& open = it->second;
    const int32_t target = field >= 0 ? field : schema_.DefaultTextField();
    std::string* slot = nullptr;
    size_t before = 0;
    bool full = false;
    if (schema_.IsIndexed(target) && !text.empty()) {
      slot = &open.text[target];
      before = slot->size();
      // Only the new text is measured.
      const size_t room = open.maxBytes > before ? open.maxBytes - before : 0;
      const size_t take = room > 0 ? Utf8CutLength(text, room) : 0;
      slot->append(text.substr(0, take));
      full = take < text.size() || slot->size() >= open.maxBytes;
    }
    if (last || full) {
      try {
        CloseOpenItem(item, open);
      } catch (const SqliteError& error) {
        if (error.IsDamage()) throw;
        if (slot) slot->resize(before);
        core_->Log("Index " + std::to_string(id_) + ": text not taken: " + error.what());
        return S_OK;
      }
      open_.erase(item);
      if (full && !last) filled_.insert(item);
    }
    *status = full ? kBodyFull : kTaken;
    Changed();
    return S_OK;
  });
}

HRESULT Database::DeleteItem(IOndoWriter* writer, int32_t item, int32_t) {
  return Guarded("DeleteItem", [&] {
    if (!ValidWriter(writer)) return E_INVALIDARG;
    if (item < 0 || item >= next_) return S_OK;
    {
      Statement& q = Sql("SELECT state FROM items WHERE num = ?1");
      StatementScope scope(q);
      q.Bind(1, item);
      if (!q.Step() || q.Int(0) == kItemDeleted) return S_OK;
    }
    // Words first, the row last: a delete that fails part way leaves the
    // item live and can simply be done again.
    Write(
        [&] {
          Sql("DELETE FROM fts WHERE rowid = ?1").Bind(1, item).Run();
          Sql("DELETE FROM bigvalues WHERE item = ?1").Bind(1, item).Run();
          Sql(clearItemSql_).Bind(1, item).Run();
        },
        [] {});
    open_.erase(item);
    --live_;
    Changed();
    return S_OK;
  });
}

HRESULT Database::UpdateStoredField(IOndoWriter* writer, int32_t item, int32_t field, std::string_view text) {
  return Guarded("UpdateStoredField", [&] {
    if (!ValidWriter(writer)) return E_INVALIDARG;
    if (item < 0 || item >= next_ || !schema_.IsStoredInRow(field) || schema_.IsColumnBlock(field)) return E_INVALIDARG;
    {
      Statement& q = Sql("SELECT state FROM items WHERE num = ?1");
      StatementScope scope(q);
      q.Bind(1, item);
      if (!q.Step() || q.Int(0) != kItemLive) return E_INVALIDARG;
    }
    const std::string value(text);
    const bool indexed = schema_.IsIndexed(field);
    Write(
        [&] {
          // The value into one column of the item's row; an empty text as NULL.
          const auto setColumn = [&](const std::string& sql) {
            Statement& u = Sql(sql);
            StatementScope scope(u);
            if (value.empty())
              u.BindNull(1);
            else
              u.Bind(1, value);
            u.Bind(2, item);
            u.Step();
          };
          setColumn("UPDATE items SET " + RowColumn(field) + " = ?1 WHERE num = ?2");
          if (indexed) setColumn("UPDATE fts SET " + FullTextColumn(field) + " = ?1 WHERE rowid = ?2");
        },
        [] {});
    sortKeys_.Update(field, item, value);
    Changed();
    return S_OK;
  });
}

HRESULT Database::Erase() {
  return Guarded("Erase", [&] {
    RollbackOpen();
    CloseFile();
    RemoveFiles();
    ++generation_;
    ++changeCount_;
    needsFlush_ = needsMerge_ = merging_ = mergeDone_ = false;
    schemaEdited_ = false;
    bool reset = false;
    TryOpen(&reset);
    core_->Log("Index " + std::to_string(id_) + ": erased");
    SendLoadEvent(kReset, 0);
    SendLoadEvent(kFinished, kLoadFinishedReset);
    return state_ == State::kLoaded ? S_OK : E_FAIL;
  });
}

// ---- Maintenance --------------------------------------------------------------------------

HRESULT Database::NeedsBuild(bool* needs) { return Put(needs, false); }

HRESULT Database::StartBuild(bool* started) { return Put(started, false); }

HRESULT Database::BuildStep(bool* idle, bool* finished) {
  if (!idle) return E_POINTER;
  return Put(finished, true);
}

// A merge is started when anything was written since the last one, and
// also while the full-text index's check of this load is still to run.
HRESULT Database::StartMerge(bool* started) {
  if (!started) return E_POINTER;
  LockGuard guard(*core_);
  merging_ = state_ == State::kLoaded && !readOnly_ && (needsMerge_ || checkDue_);
  needsMerge_ = needsMerge_ && !merging_;
  return Put(started, merging_);
}

HRESULT Database::MergeStep(bool* idle, bool* finished) {
  if (!idle || !finished) return E_POINTER;
  *finished = true;
  bool check = false;
  const HRESULT hr = Guarded("MergeStep", [&] {
    if (!merging_ || state_ != State::kLoaded) {
      merging_ = false;
      return S_OK;
    }
    if (mergeDone_) {
      // The slice after the merge: the check, on its own.
      mergeDone_ = merging_ = checkDue_ = false;
      CommitOpen();
      check = state_ == State::kLoaded;
      return S_OK;
    }
    if (!MergeUntil(std::chrono::steady_clock::now() + kSliceBudget)) {
      *idle = false;
      *finished = false;
      return S_OK;
    }
    if (!checkDue_) {
      merging_ = false;
      return S_OK;
    }
    mergeDone_ = true;
    *idle = false;
    *finished = false;
    return S_OK;
  });
  if (check) CheckFullTextUnlocked();
  return hr;
}

// The full-text engine's own check of its index against the stored texts,
// on the side connection and without the access lock (other threads read
// meanwhile; the engine counts the check as a write, so a write of another
// thread waits for it, as long as its busy time lets it). Damage it finds
// is reported as a damaged file is (condition 2, the database unusable until
// it is erased). A check that runs out of time gives no verdict.
void Database::CheckFullTextUnlocked() {
  std::string damage;
  bool unfinished = false;
  {
    std::lock_guard<std::mutex> own(checkpointMutex_);
    try {
      sqlite3* db = SideConnection().Handle();
      auto deadline = std::chrono::steady_clock::now() + kCheckBudget;
      sqlite3_progress_handler(db, kStepsPerDeadlineCheck, &PastDeadline, &deadline);
      struct HandlerOff {
        sqlite3* db;
        ~HandlerOff() { sqlite3_progress_handler(db, 0, nullptr, nullptr); }
      } off{db};
      checkpointer_->Exec("INSERT INTO fts(fts) VALUES('integrity-check')");
    } catch (const SqliteError& error) {
      unfinished = !error.IsDamage();
      if (error.IsDamage()) damage = error.what();
      else checkpointer_.reset();
    }
    if (sideStale_.exchange(false)) checkpointer_.reset();
  }
  LockGuard guard(*core_);
  if (unfinished) core_->Log("Index " + std::to_string(id_) + ": full-text check gave no verdict");
  if (damage.empty() || state_ != State::kLoaded) return;
  core_->Log("Index " + std::to_string(id_) + ": the full-text index is damaged: " + damage);
  commitFailed_ = true;
  state_ = State::kDamaged;
  CloseFile();
}

// Under checkpointMutex_.
Connection& Database::SideConnection() {
  if (sideStale_.exchange(false)) checkpointer_.reset();
  if (!checkpointer_) {
    checkpointer_ = std::make_unique<Connection>(path_, false);
    sqlite3_busy_timeout(checkpointer_->Handle(), 1000);
    RegisterTokenizer(checkpointer_->Handle());
    // A connection learns that the file keeps a write-ahead log only when
    // it first reads: before that, a checkpoint of it copies nothing.
    checkpointer_->Exec("SELECT count(*) FROM sqlite_master");
  }
  return *checkpointer_;
}

HRESULT Database::NeedsFlush(bool* needs) {
  LockGuard guard(*core_);
  return Put(needs, state_ == State::kLoaded && needsFlush_);
}

HRESULT Database::FlushStep(bool* idle, bool* finished) {
  if (!idle || !finished) return E_POINTER;
  *finished = true;
  return Guarded("FlushStep", [&] {
    if (state_ != State::kLoaded) return S_OK;
    CommitOpen();
    if (state_ != State::kLoaded) return S_OK;
    Checkpoint();
    needsFlush_ = false;
    SendLoadEvent(kFinished, kLoadFinishedFlushed);
    return S_OK;
  });
}

HRESULT Database::GetMergeProgress(int32_t* first, int32_t* second) {
  if (!first || !second) return E_POINTER;
  LockGuard guard(*core_);
  *first = *second = merging_ ? 0 : 100;
  return S_OK;
}

std::string Database::StatsLine() {
  LockGuard guard(*core_);
  std::error_code ignored;
  const auto fileBytes = std::filesystem::file_size(path_, ignored);
  const auto logBytes = std::filesystem::file_size(path_ + "-wal", ignored);
  std::string line = "Index " + std::to_string(id_) + " (" + name_ + "): ";
  if (state_ != State::kLoaded) return line + "not loaded";
  return line + std::to_string(live_) + " live items of " + std::to_string(next_) + ", file " +
         std::to_string(fileBytes == static_cast<std::uintmax_t>(-1) ? 0 : fileBytes) + " bytes, log " +
         std::to_string(logBytes == static_cast<std::uintmax_t>(-1) ? 0 : logBytes) + " bytes";
}

}  // namespace ondo::indexlib
