#pragma once
// One database of the index: an SQLite file with the items table (one row
// per item number, a column per stored field), the big values table and the
// full-text table (a column per field). See ondolib.h for the behaviour
// callers rely on.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "indexlib/corestate.h"
#include "indexlib/ondolib.h"
#include "indexlib/schema.h"
#include "indexlib/sortkeys.h"
#include "indexlib/sqlite.h"

namespace ondo::indexlib {

// The file name of a database's index in its folder.
std::string DatabaseFileName(int32_t id);

class Database : public platform::ComObject<IOndoDatabase> {
 public:
  Database(CoreStatePtr core, int32_t id, std::string caption, std::string name, std::string folder);
  ~Database() override;

  HRESULT GetId(int32_t* id) override;
  HRESULT IsReady(bool* ready) override;
  HRESULT GetCaption(std::string* caption) override;
  HRESULT GetName(std::string* name) override;
  HRESULT ChangeCount(int32_t* count) override;
  HRESULT IsLoadState(int32_t state, bool* is) override;
  HRESULT IsEmpty(bool* empty) override;
  HRESULT FindByField(int32_t mode, std::string_view value, int32_t field, IOndoItemResult** result) override;
  HRESULT FindHitPositions(int32_t termKind, std::string_view termText, int32_t field, std::string_view text,
                           IOndoPositionResult** positions) override;
  HRESULT ItemExists(int32_t item, bool* exists) override;
  HRESULT IsItemDeleted(int32_t item, bool* deleted) override;
  HRESULT GetFieldText(int32_t field, int32_t item, std::string* text) override;
  HRESULT GetWriter(IOndoWriter** writer) override;
  HRESULT AddItem(IOndoWriter* writer, IOndoIndexItem* item, bool textFollows, int32_t* status) override;
  HRESULT DeleteItem(IOndoWriter* writer, int32_t item, int32_t replacement) override;
  HRESULT Erase() override;
  HRESULT SetFieldCount(int32_t count) override;
  HRESULT DefineField(int32_t position, std::string_view name, int32_t reserved1, int32_t reserved2, int32_t dataType,
                      int32_t fieldClass, bool fullText, bool column, bool big, int32_t limit) override;
  HRESULT DefineCompositeField(int32_t field, int32_t keyField, const int32_t* parts, int32_t partCount) override;
  HRESULT LastAddedItem(int32_t* item) override;
  HRESULT LoadFailed(bool* raised) override;
  HRESULT ClearLoadFailed() override;
  HRESULT CommitFailed(bool* raised) override;
  HRESULT ClearCommitFailed() override;
  HRESULT SetLoadEvents(IOndoLoadEvents* events) override;
  HRESULT ReportUpdateFailure(bool outOfResources) override;
  HRESULT Load(bool* ok) override;
  HRESULT TooLarge(bool* raised) override;
  HRESULT ClearTooLarge() override;
  HRESULT ErrorAfterCommit(bool* raised) override;
  HRESULT ClearErrorAfterCommit() override;
  HRESULT GetFolder(std::string* folder) override;
  HRESULT BuildStep(bool* idle, bool* finished) override;
  HRESULT MergeStep(bool* idle, bool* finished) override;
  HRESULT FlushStep(bool* idle, bool* finished) override;
  HRESULT NeedsBuild(bool* needs) override;
  HRESULT StartBuild(bool* started) override;
  HRESULT StartMerge(bool* started) override;
  HRESULT NeedsFlush(bool* needs) override;
  HRESULT GetMergeProgress(int32_t* first, int32_t* second) override;
  HRESULT SetColumnCaption(std::string_view caption, int32_t position) override;
  HRESULT AddText(IOndoWriter* writer, int32_t item, std::string_view text, int32_t field, bool last,
                  int32_t* status) override;
  HRESULT IsFieldIndexed(int32_t field, bool* indexed) override;
  HRESULT SetLookupField(const int32_t* fields, const int32_t* flags, int32_t count) override;
  HRESULT SetInterruptor(IOndoInterruptor* interruptor) override;
  HRESULT GetFieldList(std::string* list) override;
  HRESULT GetFieldTexts(const int32_t* items, int32_t itemCount, const int32_t* fields, int32_t fieldCount,
                        std::vector<std::string>* texts) override;
  HRESULT UpdateStoredField(IOndoWriter* writer, int32_t item, int32_t field, std::string_view text) override;

  // ---- For the other objects of the library (each takes the lock) ----
  CoreState& Core() { return *core_; }
  const CoreStatePtr& CoreShared() const { return core_; }
  // Commits the open write transaction, if any; true when there was one.
  bool CommitOpen();
  // Whether the write-ahead log holds enough pages not yet copied into the
  // file for a checkpoint slice (under the lock), and that slice: a passive
  // checkpoint (it copies what it can without waiting), called WITHOUT the
  // access lock; it takes the lock only to note what it copied. A failure
  // leaves the log as it is, to be copied later.
  bool CheckpointDue() const;
  void CheckpointUnlocked();
  // Whether a commit left segments of the full-text index to merge, and a
  // slice of that merge; a probe makes one merge call only (none is due
  // after it when it found nothing to merge).
  bool MergeDue() const;
  HRESULT MergeAfterCommitStep(bool probe);
  // From the engine's log hook: the log's page count after a commit.
  void NoteLogPages(int pages);
  // A line about the database for the statistics command.
  std::string StatsLine();
  // The items of `items` that are still live.
  HRESULT LiveItems(const std::vector<int32_t>& items, std::vector<int32_t>* live);
  // The order of `items` by the keys (see SortOrder).
  HRESULT SortItems(std::vector<int32_t> items, const std::vector<SortKey>& keys, std::unique_ptr<SortOrder>* order);
  // Items whose words match a full-text query expression. With
  // `interrupted`, the interruptor is asked while the query runs; when it
  // says stop, the items found so far come back and *interrupted is set.
  HRESULT MatchFullText(const std::string& expression, std::vector<int32_t>* items, bool* interrupted = nullptr);
  // The name of the full-text column of a field.
  static std::string FullTextColumn(int32_t field);
  const Schema& Fields() const { return schema_; }

 private:
  enum class State { kNotLoaded, kLoading, kLoaded, kDamaged, kFailed };
  // An item whose text follows: its full-text row is written when the text
  // ends, from the words of its fields and the text delivered meanwhile.
  struct OpenItem {
    size_t maxBytes = 0;
    std::vector<std::optional<std::string>> columns;  // per full-text column, from the fields
    std::map<int32_t, std::string> text;              // field → text delivered so far
  };
  struct ItemTexts;

  // Clears a condition under the lock.
  HRESULT ClearLocked(bool& flag);
  template <class Body>
  HRESULT Guarded(const char* operation, Body body);
  void Fail(const char* operation, const std::exception& error);

  // Loads the database when it is not loaded yet; false when it cannot be
  // used.
  bool EnsureLoaded();
  void EnsureUsable();
  // While the open file refuses writes: whether the file (and its folder)
  // can be written again, and if so the file opened anew. False while it
  // still cannot be written.
  bool ReopenIfWritable();
  // Whether the file, its side files and its folder may be written (a
  // missing file counts when `fileMayBeMissing`).
  bool FolderWritable(bool fileMayBeMissing = true) const;
  // After a failed open: whether to open again now (the folder became
  // writable, or a while has passed with it writable).
  bool OpenRetryDue();
  // Opens the file; on failure the state tells why and the condition is
  // raised.
  bool TryOpen(bool* reset);
  void OpenFile(bool* reset);
  void ConfigureConnection();
  void CreateTables();
  // Makes the full-text table `name`, empty, with this program's settings.
  void CreateFullTextTable(const std::string& name);
  // Gives a file of the previous layout this one; see databaseupgrade.cpp.
  void UpgradeCopiedBlocks();
  // Gives a file made with other merge or pending-word settings this build's.
  void KeepMergeSettings();
  void RemoveFiles();
  void CloseFile();
  void BuildSql();
  void ReadCounters();
  void DropInterruptedItems();
  void Checkpoint();
  void CheckFullTextUnlocked();
  Connection& SideConnection();
  void TruncateLog();
  bool MergeUntil(std::chrono::steady_clock::time_point deadline);
  void MakeLookupIndex(int32_t field);
  void SendLoadEvent(int kind, int32_t argument);

  Statement& Sql(const std::string& sql);
  // Sql, remembered in `slot` until the file closes (for statements run at
  // every add, whose long texts would otherwise be looked up each time).
  Statement& Sql(Statement*& slot, const std::string& sql);
  void BeginWrite();
  template <class Body, class Undo>
  void Write(Body body, Undo undo);
  void Changed();
  void RollbackOpen();
  void ForgetUncommitted();
  bool ValidWriter(IOndoWriter* writer) const;

  ItemTexts ReadItem(IOndoIndexItem* item);
  void InsertItem(int32_t number, const ItemTexts& texts, bool open);
  void CloseOpenItem(int32_t item, OpenItem& open);
  void InsertFullTextRow(int32_t item, const std::vector<std::optional<std::string>>& columns);
  // Removes every row of an item (to take back an add that failed).
  void RemoveRows(int32_t item);
  std::optional<std::string> StoredText(int32_t field, int32_t item);
  // The text GetFieldText gives for a known item (composite fields joined).
  std::string FieldText(int32_t field, int32_t item);
  void ReadRowFields(const int32_t* items, int32_t itemCount, const std::string& columns, const std::vector<size_t>& inRow,
                     size_t width, std::vector<std::string>& out);
  std::vector<int32_t> Select(Statement& query);
  std::vector<int32_t> SelectInterruptible(Statement& query, bool* interrupted);
  void LoadSortColumn(int32_t field, SortColumn& column);

  const CoreStatePtr core_;
  const int32_t id_;
  const std::string caption_;
  const std::string name_;
  const std::string folder_;
  const std::string path_;

  Schema schema_;
  std::string loadedSignature_;
  bool schemaEdited_ = false;
  std::map<int32_t, std::string> columnCaptions_;
  std::set<int32_t> lookupFields_;
  std::set<int32_t> lookupIndexes_;  // made in the open file

  platform::ComPtr<IOndoLoadEvents> loadEvents_;
  platform::ComPtr<IOndoInterruptor> interruptor_;

  State state_ = State::kNotLoaded;
  bool loadFailed_ = false;
  bool commitFailed_ = false;
  bool errorAfterCommit_ = false;
  bool readOnly_ = false;  // the open file refuses writes (a read-only file or mount)
  std::chrono::steady_clock::time_point nextReopen_{};  // of a file that opened read-only again, or not at all
  bool openRetrying_ = false;        // the last open failed; it is tried again
  bool failedWithoutAccess_ = false;  // ... and the folder could not be written since

  std::unique_ptr<Connection> connection_;
  std::mutex checkpointMutex_;               // guards checkpointer_
  std::unique_ptr<Connection> checkpointer_;  // the side connection of checkpoints and the check
  std::atomic<bool> sideStale_{false};         // the file closed while a side slice ran
  std::unordered_map<std::string, std::unique_ptr<Statement>> statements_;
  std::string insertItemSql_, insertFullTextSql_, clearColumnsSql_, clearItemSql_;
  Statement* insertItem_ = nullptr;
  Statement* insertFullText_ = nullptr;

  bool inTransaction_ = false;
  int32_t transactionChanges_ = 0;
  uint64_t generation_ = 0;  // writers of an older generation no longer work
  int32_t next_ = 0;
  int32_t lastAdded_ = -1;
  int32_t live_ = 0;
  int32_t changeCount_ = 0;
  bool needsFlush_ = false;
  bool needsMerge_ = false;
  bool merging_ = false;
  bool mergeDone_ = false;  // the merge is over; the check's slice comes next
  bool checkDue_ = false;   // the full-text check of this load has not run
  bool mergeDue_ = false;   // a commit may have left segments to merge
  int logPages_ = 0;        // pages in the write-ahead log
  int copiedPages_ = 0;     // of those, already copied into the file
  int truncateAt_ = 0;      // log pages past which a commit cuts the log back (at least kTruncatePages)
  std::map<int32_t, OpenItem> open_;
  std::set<int32_t> filled_;  // items closed when their body filled, until their last delivery
  SortKeys sortKeys_;
};

}  // namespace ondo::indexlib
