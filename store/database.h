#pragma once
// The program's side of one index-library database: the wrapper TDatabase
// (every library failure turns into a fixed fallback, nothing raises), the
// deletions that could not be done yet (kept in "<name>deletelater.txt" in the
// database's folder), the seen flags of full scans, the slices of build,
// merge and flush work, and the registry of all databases (FindDatabase).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "indexlib/ondolib.h"
#include "store/indexitem.h"
#include "store/itemnum.h"
#include "store/itemresults.h"

namespace ondo {

// A scanner as the databases see it; the scanning framework implements it.
class TScanner;

using Writer = platform::ComPtr<IOndoWriter>;

class TDatabase {
 public:
  TDatabase(IOndo* core, platform::ComPtr<IOndoDatabase> database);
  virtual ~TDatabase();
  TDatabase(const TDatabase&) = delete;
  TDatabase& operator=(const TDatabase&) = delete;

  virtual bool IsLoadState(int32_t state);
  virtual bool GetSecondState();
  virtual bool IsReady();
  // Modes: 0 values beginning with `value`, 1 values equal to it (the field
  // is made a lookup field first), 2 every item (no value, field -1).
  virtual std::shared_ptr<IItemResults> FindByField(int32_t mode, const std::string& value, int32_t field);
  virtual std::string GetFieldText(int32_t field, int32_t item);
  // The texts of `fields` for every item of `items`, item by item (field j
  // of items[i] at i * fields.size() + j); false (and no texts) when the
  // library refuses.
  bool GetFieldTexts(const std::vector<int32_t>& items, const std::vector<int32_t>& fields,
                     std::vector<std::string>& texts);
  // The texts of `fields` for one item, as GetFieldText gives each (empty for
  // a field it has no text for), in one read of the item where the library
  // allows. A class that overrides GetFieldText overrides this too.
  virtual std::vector<std::string> GetItemFieldTexts(int32_t item, const std::vector<int32_t>& fields);
  virtual std::string GetPreviewHtml(int32_t item, const std::string& kind);
  virtual bool MarkUnseenByField(TScanner* scanner, const std::string& value, int32_t field);
  // A null list means every item.
  virtual bool MarkUnseen(TScanner* scanner, const std::vector<int32_t>* items);
  virtual int32_t DeleteUnseenByField(TScanner* scanner, const std::string& value, int32_t field);
  virtual int32_t DeleteUnseen(TScanner* scanner, const std::vector<int32_t>* items);
  virtual void DeleteItems(IItemList* list);
  virtual void Erase(const std::string& reason);
  virtual int32_t GetId();
  virtual std::string GetCaption();
  virtual bool Load();
  virtual void OnReset() {}

  std::string GetName();
  std::string GetFolder();
  bool IsFieldIndexed(int32_t field);
  int32_t ChangeCount();
  int32_t LastAddedItem();
  HRESULT SetFieldCount(int32_t count);
  void DefineField(int32_t position, const std::string& name, int32_t dataType, int32_t fieldClass, bool fullText,
                   bool column, bool big, int32_t limit);
  void SetColumnCaption(const std::string& caption, int32_t position);
  void DefineCompositeField(int32_t field, int32_t keyField, const std::vector<int32_t>& parts);
  bool ItemExists(int32_t item);
  bool IsItemDeleted(int32_t item);
  Writer GetWriter();  // null when the index cannot take updates now
  int32_t AddItem(const Writer& writer, TIndexItem& item, bool textFollows);  // 1 (not taken) on failure
  int32_t AddItemText(const Writer& writer, int32_t item, const std::string& text, int32_t field, bool last);
  void DeleteItem(const Writer& writer, int32_t item, int32_t replacement = -1);
  // The stored text of one field of a live item replaced in place; false
  // when the library refuses (item not live, field not stored in its row).
  bool UpdateStoredField(const Writer& writer, int32_t item, int32_t field, const std::string& text);
  std::shared_ptr<IPositionResults> FindHitPositions(int32_t termKind, const std::string& termText, int32_t field,
                                                     const std::string& text);
  void SetLookupField(int32_t field);
  std::string GetFieldList();
  HRESULT ReportUpdateFailure(bool outOfResources);
  bool NeedsBuild();
  bool NeedsFlush();
  bool StartBuild();
  bool StartMerge();
  bool BuildStep(bool& idle);
  bool MergeStep(bool& idle);
  bool FlushStep(bool& idle);
  void GetMergeProgress(int32_t& first, int32_t& second);
  void GetBuildProgress(int32_t& first, int32_t& second);

  // Pending deletions.
  void QueueDeletion(int32_t item);
  void ProcessPendingDeletion(bool& idle);
  int32_t PendingCount() const { return count_; }
  int32_t PendingCapacity() const { return static_cast<int32_t>(pending_.size()); }
  std::vector<int32_t> PendingItems() const;
  // Saves the pending list to the file (replacing it; no file when empty);
  // the entries stay queued. Dropping empties the list and deletes the file.
  // Returns false (with a reason) when the file could not be written.
  bool SavePendingDeletions(std::string* error);
  void DropPendingDeletions();
  std::string DeleteLaterPath();

  // Seen flags.
  void Refresh();
  int32_t ItemCount();
  bool MarkSeen(int32_t item);
  bool MarkAllSeen();
  TItemNum& Seen() { return seen_; }

  IOndoDatabase* Library() const { return database_.Get(); }
  IOndo* Core() const { return core_.Get(); }

 protected:
  // The item numbers the field selection of the unseen passes picks.
  std::vector<int32_t> SelectByField(const std::string& value, int32_t field);
  void ClearPending();

 private:
  void LoadPendingDeletions();
  bool Slice(HRESULT (IOndoDatabase::*step)(bool*, bool*), bool& idle);

  platform::ComPtr<IOndo> core_;
  platform::ComPtr<IOndoDatabase> database_;
  std::vector<TItemNum> pending_;
  int32_t count_ = 0;
  TItemNum seen_;
  int32_t id_ = -1;
};

// The registry of every database, in creation order; read under the UI
// database access lock.
TDatabase* FindDatabase(int32_t id);
TDatabase* DatabaseByIndex(int32_t index);
int32_t DatabaseCount();
// Leaves the registry at once (also done by destruction).
void UnregisterDatabase(TDatabase* database);

// Returns when the database is ready or the core reports idle or fails.
void WaitForDatabaseLoad(TDatabase* database, IOndo* core);

}  // namespace ondo
