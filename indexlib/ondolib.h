#pragma once
// The interfaces of the index library libondolib.so, which the program loads
// from its own folder with dlopen. The library exports one entry point,
// DllGetClassObject (platform/com.h), which hands out class factories for two
// classes: the core (kClsidOndoCore, interface IOndo) and the search
// (kClsidOndoSearch, interface IOndoSearch).
//
// Conventions
// - Every operation answers an HRESULT: S_OK on success, a failure value
//   otherwise. Out arguments are written only on success unless said.
// - Text is UTF-8. Texts going in are std::string_view; texts coming out are
//   written into a std::string the caller owns (replaced, not appended).
//   Program and library are built by the same compiler and standard library.
// - Objects handed out carry one reference for the caller (release it).
// - Callbacks (IOndoIndexItem, IOndoLoadEvents, IOndoInterruptor,
//   IOndoEventListener) run on the thread that made the library call, while
//   the library holds its access lock. The library has no threads of its own.
//
// Binding decisions (what callers may rely on)
// - Access lock: SetUIAccess(true/false) takes and gives back one
//   process-wide lock that is recursive per thread; every other operation of
//   every object takes the same lock (but for the checkpoint and check
//   slices, which work beside it), so a sequence bracketed by SetUIAccess
//   is atomic against other threads. Threads waiting for it get it in the
//   order they asked. Giving back a lock the thread does not
//   hold fails with E_FAIL.
// - Files: one SQLite file per database, "ondoidx-<id>.db" in the database's
//   folder, written in WAL mode (with its "-wal" and "-shm" companions). No
//   other file is made there.
// - Loading: a database opens on first use (any operation that needs its
//   file, IsReady and Load included); IsLoadState(2) is true from then on.
//   Load is idempotent and cheap once loaded. The load events of an open are
//   LoadStarting(id, 1), LoadCompleting(id, 1), LoadFinished(id, 3). When the
//   file is made afresh (there was none, or it was empty: the first start,
//   a deleted file, a kill during Erase), when the stored field definitions
//   differ from the defined ones, or when the file was written by another
//   format (an older tokenizer, say), the database holds none of the items
//   the program's own files may name, and the events are LoadStarting(id, 1),
//   DatabaseReset(id), LoadCompleting(id, 1), LoadFinished(id, 1), so that
//   the program clears what refers to item numbers. A definition changed
//   after loading takes effect the same way at the next use.
// - Damage: a file that is not a database or is corrupt makes Load answer
//   ok = false (S_OK) and raises condition 2 (commit failed, unrecoverable);
//   the program then erases the database, which starts a fresh file. Any
//   later corruption found by an operation, or by the check of the
//   full-text index that runs once a load as a merge slice (see Build work),
//   raises condition 2 as well and the operation fails. A file that cannot be opened at all (no right) makes
//   Load fail and raises condition 1 (load failed), once; nothing is retried
//   until Erase. A load that fails sends LoadStarting and LoadCompleting
//   and no LoadFinished. A commit that fails for another reason (disk full, I/O)
//   raises condition 4 (error after commit); the uncommitted changes are
//   lost and numbering continues from what is on disk. Condition 3 (too
//   large) is never raised.
// - Item numbers: 0, 1, 2, ... in the order of successful AddItem calls,
//   never reused while the database lives. A deleted item keeps its number:
//   ItemExists(n) is 0 <= n < the next number, IsItemDeleted(n) is true for
//   a deleted one. LastAddedItem is the number the last AddItem gave (-1 for
//   none) and survives a restart. Erase drops every item and numbering
//   starts again at 0.
// - Reads see the caller's own writes at once (one connection per database,
//   under the access lock), also before they are committed.
// - Durability: writes collect in one transaction; CommitStep commits every
//   open transaction (and a transaction is also committed on its own after
//   many changes). What was committed survives the process being killed.
//   Nothing else runs inside a commit: the work a commit leaves is done by
//   the next CommitStep calls, a slice each, while CommitStep answers
//   done = false: merging the segments of the full-text index the commits
//   wrote (one merge call with the commit tells whether any is needed), and,
//   once the write-ahead log has grown long, copying it into the file (a
//   passive checkpoint, run on a connection of its own without the access
//   lock, so that no other thread waits for the disk). FlushStep commits,
//   checkpoints the write-ahead log and then sends LoadFinished(id, 4), so
//   that the program saves what matches the disk.
// - Erase sends DatabaseReset(id) and then LoadFinished(id, 1). Writers
//   obtained before an Erase no longer work.
// - Writers: GetWriter gives a writer whenever the database is loaded and
//   usable; it fails (E_FAIL, no writer) while the database is damaged or
//   could not be loaded, and while its file cannot be written (opened
//   read-only, or a write refused as read-only): then each GetWriter looks
//   whether the file and its folder can be written again, and if so opens
//   the file anew and gives a writer. No merge or checkpoint work is asked
//   for (CommitStep done) while the file cannot be written, and a merge
//   slice that fails asks for no further slice until the next commit.
// - AddItem: for each defined field f (composite fields excepted), the
//   item's GetFieldText(f) is the stored value; the words of an indexed
//   field come from GetFormattedText(f) when HasFormattedText(f), else from
//   the value. A field is indexed when its full-text or column flag is set;
//   a field of class 3 (the column block) gets the words of every column
//   field. Big fields (and the texts AddText delivers) are cut to the item's
//   MaxBodySize bytes (1048576 when it gives 0 or less); a field with a
//   limit above 0 is cut to that many bytes; cuts fall on code-point
//   boundaries. status 0 = taken, 1 = not taken (nothing of the item is
//   kept; the caller retries).
// - textFollows keeps the item open: AddText(item, text, field, last)
//   appends text to field (-1: the first big indexed field) and, with
//   last, closes the item. The text is kept by the library until the item
//   closes, and the item's full-text row (the words of its fields and of
//   its text) is written once, then: an open item is found by FindByField
//   at once and by a search once closed. AddText answers kTaken when the
//   text was taken (or, with last, the item closed), kBodyFull when it was
//   taken as far as the body has room and the body (MaxBodySize bytes in a
//   field) is now full: the item is closed then and there (its row
//   written), the caller sends no more text (a last delivery, or any other,
//   is answered kBodyFull and costs nothing). Only the delivered text is
//   measured, never what the body holds. kNotTaken: nothing was taken
//   (also for an item that is not open: never opened, closed, deleted, or
//   dropped at a load), and resending the same cannot help.
//   An item still open when the file closes (a kill, a crash, the program
//   closing in the middle of a document) was never whole: it is dropped at
//   the next load (deleted, with its stored values; its number is not
//   reused), so that the next scan of its source finds it missing and adds
//   it again with its whole text.
// - DeleteItem(writer, item, replacement): the item leaves every result;
//   its stored values are dropped; the replacement (the item that replaces
//   it, or -1) is for the log only. Deleting a deleted or unknown item does
//   nothing.
// - ChangeCount changes on every add, text delivery, delete and erase.
// - FindByField: mode 0 = the stored value begins with the value, mode 1 =
//   the value equals it, both byte for byte (an empty value in mode 1 finds
//   items whose value is empty); mode 2 = every live item (value and field
//   are not used). Only live items are found. The first look-up of a field
//   (or SetLookupField) makes an index for it, kept in the file.
// - Results hold item numbers in ascending order (the library's order).
//   Intersect and Union need results of the same database. Derive gives the
//   items of the result that are still live. Sort(fields, descending, n):
//   keys in order, each ascending or descending; field -1 is the item
//   number; date (2), number (3), percentage (4), several-point number (5)
//   and id (6) fields sort by their numeric value (empty or unreadable
//   values first), other fields by their folded text (core/folding.h); a
//   composite field sorts by its key field; ties keep item-number order.
//   The list is the order of the values at the time of Sort, whatever is
//   written later; it is worked out as it is read, top first, so that
//   reading the first page of a long list costs far less than the whole.
// - Item lists: SecondCount is always 0; SetMode accepts 0, 1 and 2 and
//   changes nothing observable (IndexOf is always fast).
// - IsEmpty (the database's second state flag): no live item.
// - GetFieldText of a composite field gives its part fields joined in
//   order; GetFieldText(-1, -1) does nothing and succeeds. GetFieldList
//   gives one line per field ("\n" after each), the field's name, an empty
//   line for a composite or undefined field.
// - Build work is never needed (NeedsBuild false, StartBuild reports not
//   started, a build slice finishes at once). StartMerge starts a merge of
//   the full-text index when anything was written since the last merge, or
//   when the check of this load has not run yet; each merge, flush or
//   checkpoint slice returns within about 100 ms. After a merge of each
//   load, one more merge slice runs the full-text engine's own check of its
//   index against the stored texts, on a connection of its own without the
//   access lock (given up without a verdict after a minute; a write of
//   another thread meanwhile waits up to a second, then fails as a busy
//   file does): damage it finds is reported as a corrupt file is.
// - Search: Run finds the items that hold every typed word (quoted, so no
//   text is query syntax), the main text in any field, a column text in
//   that column (a composite column: in its parts); the dialect is written
//   out in searchquery.h (an empty search gives every live item). Words of
//   one or two characters being typed are looked up in a prefix index, not
//   expanded into every word they begin (no cap on expansion).
// - Core: MayWork always answers true; WorkStep answers idle; ReportActivity
//   and UserInterfaceStarted take note only; Command("Do:LogMemMapStats",
//   folder) writes one line per open database through the listener.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/com.h"

namespace ondo {

using platform::GUID;
using platform::HRESULT;
using platform::IUnknown;
using platform::MakeGuid;

inline constexpr GUID kClsidOndoCore = MakeGuid("8E3C1A52-6F0B-4D2E-9A17-3B5C7D9E0F21");
inline constexpr GUID kClsidOndoSearch = MakeGuid("8E3C1A52-6F0B-4D2E-9A17-3B5C7D9E0F22");

// Load states of IOndoDatabase::IsLoadState.
inline constexpr int32_t kLoadStateNotLoaded = 0;
inline constexpr int32_t kLoadStateLoading = 1;
inline constexpr int32_t kLoadStateLoaded = 2;

// Types of IOndoLoadEvents::LoadFinished that the library sends.
inline constexpr int32_t kLoadFinishedReset = 1;
inline constexpr int32_t kLoadFinishedOpened = 3;
inline constexpr int32_t kLoadFinishedFlushed = 4;

// Modes of IOndoDatabase::FindByField.
inline constexpr int32_t kFindPrefix = 0;
inline constexpr int32_t kFindExact = 1;
inline constexpr int32_t kFindAll = 2;

// Status of AddItem and AddText.
inline constexpr int32_t kTaken = 0;
inline constexpr int32_t kNotTaken = 1;
// AddText only: the text was taken as far as there was room and the item's
// body is now full; the item is closed, and the caller sends no more text
// for it (a last delivery is answered kBodyFull too).
inline constexpr int32_t kBodyFull = 2;

// The default cap of big fields, in bytes.
inline constexpr int32_t kDefaultMaxBodySize = 1048576;

// ---- Callbacks the program implements -----------------------------------------

class IOndoEventListener : public IUnknown {
 public:
  static constexpr GUID kIid = MakeGuid("8E3C1A52-6F0B-4D2E-9A17-3B5C7D9E0F30");
  virtual HRESULT LogLine(std::string_view text) = 0;
  virtual HRESULT ReportError(std::string_view context, std::string_view message, bool outOfResources,
                              bool systemError) = 0;
  virtual HRESULT YieldingStarted() = 0;
  virtual HRESULT YieldingEnded() = 0;

 protected:
  ~IOndoEventListener() = default;
};

// An item being added: the library reads its fields through this.
class IOndoIndexItem : public IUnknown {
 public:
  static constexpr GUID kIid = MakeGuid("8E3C1A52-6F0B-4D2E-9A17-3B5C7D9E0F31");
  virtual HRESULT GetFieldText(int32_t field, std::string* text) = 0;
  virtual HRESULT HasFormattedText(int32_t field, bool* has) = 0;
  virtual HRESULT GetFormattedText(int32_t field, std::string* text) = 0;
  virtual HRESULT MaxBodySize(int32_t* bytes) = 0;

 protected:
  ~IOndoIndexItem() = default;
};

// Asked of an item through QueryInterface, and optional: the fields the item
// can give a text or a formatted text for. The library then reads only
// those; any other field counts as empty, without a formatted text.
class IOndoItemFields : public IUnknown {
 public:
  static constexpr GUID kIid = MakeGuid("8E3C1A52-6F0B-4D2E-9A17-3B5C7D9E0F34");
  // The fields in increasing order, valid until the item's next call or
  // change. A failure: any field may have a text.
  virtual HRESULT GivenFields(const int32_t** fields, int32_t* count) = 0;

 protected:
  ~IOndoItemFields() = default;
};

class IOndoLoadEvents : public IUnknown {
 public:
  static constexpr GUID kIid = MakeGuid("8E3C1A52-6F0B-4D2E-9A17-3B5C7D9E0F32");
  virtual HRESULT LoadStarting(int32_t databaseId, int32_t flag) = 0;
  virtual HRESULT LoadCompleting(int32_t databaseId, int32_t flag) = 0;
  virtual HRESULT LoadFinished(int32_t databaseId, int32_t type) = 0;
  virtual HRESULT DatabaseReset(int32_t databaseId) = 0;

 protected:
  ~IOndoLoadEvents() = default;
};

class IOndoInterruptor : public IUnknown {
 public:
  static constexpr GUID kIid = MakeGuid("8E3C1A52-6F0B-4D2E-9A17-3B5C7D9E0F33");
  // True when the library should give up its current work.
  virtual HRESULT ShouldInterrupt(bool* interrupt) = 0;

 protected:
  ~IOndoInterruptor() = default;
};

// ---- Library objects ----------------------------------------------------------

class IOndoItemList;
class IOndoItemResult;
class IOndoPositionResult;
class IOndoDatabase;

// A set of item numbers of one database.
class IOndoItemResult : public IUnknown {
 public:
  static constexpr GUID kIid = MakeGuid("8E3C1A52-6F0B-4D2E-9A17-3B5C7D9E0F40");
  virtual HRESULT Count(int32_t* count) = 0;
  virtual HRESULT Intersect(IOndoItemResult* other, IOndoItemResult** result) = 0;
  virtual HRESULT Union(IOndoItemResult* other, IOndoItemResult** result) = 0;
  virtual HRESULT Derive(IOndoItemResult** result) = 0;
  virtual HRESULT Sort(const int32_t* fields, const int32_t* descending, int32_t keyCount,
                       IOndoItemList** list) = 0;

 protected:
  ~IOndoItemResult() = default;
};

// Item numbers in a sorted order.
class IOndoItemList : public IUnknown {
 public:
  static constexpr GUID kIid = MakeGuid("8E3C1A52-6F0B-4D2E-9A17-3B5C7D9E0F41");
  virtual HRESULT Count(int32_t* count) = 0;
  virtual HRESULT ItemAt(int32_t index, int32_t* item) = 0;
  // -1 when the item is not in the list.
  virtual HRESULT IndexOf(int32_t item, int32_t* index) = 0;
  virtual HRESULT Contains(int32_t item, bool* contains) = 0;
  virtual HRESULT SecondCount(int32_t* count) = 0;
  virtual HRESULT SetMode(int32_t mode) = 0;

 protected:
  ~IOndoItemList() = default;
};

// One hit in a text: 1-based character start, length in characters, flags
// (1 a hit starts here, 2 a hit ends here).
struct OndoPosition {
  int32_t start = -1;
  int32_t length = -1;
  int32_t flags = 0;
};

class IOndoPositionResult : public IUnknown {
 public:
  static constexpr GUID kIid = MakeGuid("8E3C1A52-6F0B-4D2E-9A17-3B5C7D9E0F42");
  virtual HRESULT Count(int32_t* count) = 0;
  virtual HRESULT GetEntry(int32_t index, OndoPosition* position) = 0;
  virtual HRESULT Combine(IOndoPositionResult* other, IOndoPositionResult** result) = 0;

 protected:
  ~IOndoPositionResult() = default;
};

// An (item, database id) pair and a growable set of flags indexed from 0.
class IOndoItemNum : public IUnknown {
 public:
  static constexpr GUID kIid = MakeGuid("8E3C1A52-6F0B-4D2E-9A17-3B5C7D9E0F43");
  virtual HRESULT GetItem(int32_t* item) = 0;
  virtual HRESULT SetItem(int32_t item) = 0;
  virtual HRESULT GetDatabaseId(int32_t* databaseId) = 0;
  virtual HRESULT SetDatabaseId(int32_t databaseId) = 0;
  // Positions at or beyond the size read false; setting one grows the set.
  virtual HRESULT GetFlag(int32_t position, bool* flag) = 0;
  virtual HRESULT SetFlag(int32_t position, bool flag) = 0;
  // Sets the flags at count positions (null only when count is 0) in one
  // step, growing the set to the largest. A negative position or count gives
  // E_INVALIDARG and changes nothing.
  virtual HRESULT SetFlags(const int32_t* positions, int32_t count, bool flag) = 0;
  virtual HRESULT GetSize(int32_t* size) = 0;
  // Growing adds clear flags; shrinking drops the flags beyond.
  virtual HRESULT SetSize(int32_t size) = 0;
  virtual HRESULT FlagsSet(int32_t* count) = 0;

 protected:
  ~IOndoItemNum() = default;
};

// The right to change a database, held only while changing it.
class IOndoWriter : public IUnknown {
 public:
  static constexpr GUID kIid = MakeGuid("8E3C1A52-6F0B-4D2E-9A17-3B5C7D9E0F44");

 protected:
  ~IOndoWriter() = default;
};

class IOndoDatabase : public IUnknown {
 public:
  static constexpr GUID kIid = MakeGuid("8E3C1A52-6F0B-4D2E-9A17-3B5C7D9E0F45");
  virtual HRESULT GetId(int32_t* id) = 0;
  virtual HRESULT IsReady(bool* ready) = 0;
  virtual HRESULT GetCaption(std::string* caption) = 0;
  virtual HRESULT GetName(std::string* name) = 0;
  virtual HRESULT ChangeCount(int32_t* count) = 0;
  virtual HRESULT IsLoadState(int32_t state, bool* is) = 0;
  virtual HRESULT IsEmpty(bool* empty) = 0;
  virtual HRESULT FindByField(int32_t mode, std::string_view value, int32_t field, IOndoItemResult** result) = 0;
  virtual HRESULT FindHitPositions(int32_t termKind, std::string_view termText, int32_t field,
                                   std::string_view text, IOndoPositionResult** positions) = 0;
  virtual HRESULT ItemExists(int32_t item, bool* exists) = 0;
  virtual HRESULT IsItemDeleted(int32_t item, bool* deleted) = 0;
  virtual HRESULT GetFieldText(int32_t field, int32_t item, std::string* text) = 0;
  virtual HRESULT GetWriter(IOndoWriter** writer) = 0;
  virtual HRESULT AddItem(IOndoWriter* writer, IOndoIndexItem* item, bool textFollows, int32_t* status) = 0;
  virtual HRESULT DeleteItem(IOndoWriter* writer, int32_t item, int32_t replacement) = 0;
  virtual HRESULT Erase() = 0;
  virtual HRESULT SetFieldCount(int32_t count) = 0;
  // reserved1 and reserved2 are passed as -1.
  virtual HRESULT DefineField(int32_t position, std::string_view name, int32_t reserved1, int32_t reserved2,
                              int32_t dataType, int32_t fieldClass, bool fullText, bool column, bool big,
                              int32_t limit) = 0;
  virtual HRESULT DefineCompositeField(int32_t field, int32_t keyField, const int32_t* parts,
                                       int32_t partCount) = 0;
  virtual HRESULT LastAddedItem(int32_t* item) = 0;
  // After-commit conditions: read, then clear.
  virtual HRESULT LoadFailed(bool* raised) = 0;
  virtual HRESULT ClearLoadFailed() = 0;
  virtual HRESULT CommitFailed(bool* raised) = 0;
  virtual HRESULT ClearCommitFailed() = 0;
  virtual HRESULT SetLoadEvents(IOndoLoadEvents* events) = 0;
  virtual HRESULT ReportUpdateFailure(bool outOfResources) = 0;
  virtual HRESULT Load(bool* ok) = 0;
  virtual HRESULT TooLarge(bool* raised) = 0;
  virtual HRESULT ClearTooLarge() = 0;
  virtual HRESULT ErrorAfterCommit(bool* raised) = 0;
  virtual HRESULT ClearErrorAfterCommit() = 0;
  virtual HRESULT GetFolder(std::string* folder) = 0;
  // Slices: idle is cleared while work remains; finished tells the work is
  // done.
  virtual HRESULT BuildStep(bool* idle, bool* finished) = 0;
  virtual HRESULT MergeStep(bool* idle, bool* finished) = 0;
  virtual HRESULT FlushStep(bool* idle, bool* finished) = 0;
  virtual HRESULT NeedsBuild(bool* needs) = 0;
  virtual HRESULT StartBuild(bool* started) = 0;
  virtual HRESULT StartMerge(bool* started) = 0;
  virtual HRESULT NeedsFlush(bool* needs) = 0;
  virtual HRESULT GetMergeProgress(int32_t* first, int32_t* second) = 0;
  virtual HRESULT SetColumnCaption(std::string_view caption, int32_t position) = 0;
  virtual HRESULT AddText(IOndoWriter* writer, int32_t item, std::string_view text, int32_t field, bool last,
                          int32_t* status) = 0;
  virtual HRESULT IsFieldIndexed(int32_t field, bool* indexed) = 0;
  virtual HRESULT SetLookupField(const int32_t* fields, const int32_t* flags, int32_t count) = 0;
  virtual HRESULT SetInterruptor(IOndoInterruptor* interruptor) = 0;
  virtual HRESULT GetFieldList(std::string* list) = 0;
  // Several fields of several items in one call: texts receives itemCount
  // times fieldCount texts, item by item (field j of items[i] at
  // i * fieldCount + j), each as GetFieldText gives it. An item number that
  // GetFieldText refuses fails the whole call.
  virtual HRESULT GetFieldTexts(const int32_t* items, int32_t itemCount, const int32_t* fields, int32_t fieldCount,
                                std::vector<std::string>* texts) = 0;
  // Replaces the stored text of one field of a live item in place (its
  // number, its other fields and its words kept; the field's own words, when
  // it has any, follow the new text). E_INVALIDARG for an item that is not
  // live or a field not kept in the items' rows (big or composite fields);
  // E_NOTIMPL from a library without it.
  virtual HRESULT UpdateStoredField(IOndoWriter* writer, int32_t item, int32_t field, std::string_view text) {
    (void)writer, (void)item, (void)field, (void)text;
    return platform::E_NOTIMPL;
  }

 protected:
  ~IOndoDatabase() = default;
};

class IOndo : public IUnknown {
 public:
  static constexpr GUID kIid = MakeGuid("8E3C1A52-6F0B-4D2E-9A17-3B5C7D9E0F46");
  virtual HRESULT CommitStep(bool* done) = 0;
  virtual HRESULT WorkStep(bool* idle) = 0;
  // Creates or opens the database `id`; a second call with an id that is
  // already open gives the same database. reserved is 0.
  virtual HRESULT CreateDatabase(int32_t id, std::string_view caption, std::string_view name, int32_t reserved,
                                 std::string_view folder, std::string_view legacyName,
                                 IOndoDatabase** database) = 0;
  virtual HRESULT Command(std::string_view command, std::string_view argument) = 0;
  // localDateTime: days since 1899-12-30, the fraction the time of day.
  virtual HRESULT MayWork(double localDateTime, bool* may) = 0;
  virtual HRESULT ReportActivity(bool libraryBusy, bool appActiveOrPolite, int32_t reserved) = 0;
  virtual HRESULT SetEventListener(IOndoEventListener* listener) = 0;
  virtual HRESULT UserInterfaceStarted() = 0;
  virtual HRESULT CreateItemNum(IOndoItemNum** itemNum) = 0;
  virtual HRESULT SetUIAccess(bool lock) = 0;

 protected:
  ~IOndo() = default;
};

// One hit term of a search.
struct OndoFindItemsParams {
  int32_t termKind = 0;
  std::string termText;
  int32_t field = -1;
  int32_t colourSlot = 0;
};

class IOndoSearch : public IUnknown {
 public:
  static constexpr GUID kIid = MakeGuid("8E3C1A52-6F0B-4D2E-9A17-3B5C7D9E0F47");
  virtual HRESULT SetDatabase(IOndoDatabase* database) = 0;
  // field -1 sets the main search text, another field id that column's.
  virtual HRESULT SetTerms(std::string_view text, int32_t field) = 0;
  virtual HRESULT GetTerms(std::string* text) = 0;
  virtual HRESULT FindItemCount(int32_t* count) = 0;
  virtual HRESULT GetFindItem(int32_t index, OndoFindItemsParams* item) = 0;
  virtual HRESULT Run(IOndoItemResult** result) = 0;
  virtual HRESULT ExportQuery(std::string_view dialect, std::string* query) = 0;

 protected:
  ~IOndoSearch() = default;
};

}  // namespace ondo
