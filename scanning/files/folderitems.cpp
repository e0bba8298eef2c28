/*
 * Keeps the stored facts of one folder's items in memory and finds them by name or item number
 * through two maps of row positions. Load records the database and its change count; NoteAdded and
 * NoteDeleted carry that count along with the caller's own changes. Once the counts differ, Holds
 * answers false. Find and Facts do not check this themselves.
 */
#include "scanning/files/folderitems.h"

#include <utility>

#include "indexlib/ondolib.h"
#include "store/database.h"

namespace ondo {
namespace {

// Name, date, size, client, flags, uid and content status, in the order of
// the table's facts.
const std::vector<std::int32_t> kItemFields = {2, 4, 5, 8, 11, 68, 80};

// Takes seven texts in the order of kItemFields and leaves them moved from; a change to that list
// must be matched here.
void TakeFacts(std::int32_t item, std::vector<std::string>::iterator texts, TFolderItem& facts) {
  facts.item = item;
  facts.name = std::move(texts[0]);
  facts.date = std::move(texts[1]);
  facts.size = std::move(texts[2]);
  facts.client = std::move(texts[3]);
  facts.flags = std::move(texts[4]);
  facts.uid = std::move(texts[5]);
  facts.status = std::move(texts[6]);
}

}  // namespace

bool ReadFolderItem(TDatabase& database, std::int32_t item, TFolderItem& facts) {
  std::vector<std::string> texts;
  if (!database.GetFieldTexts({item}, kItemFields, texts)) return false;
  TakeFacts(item, texts.begin(), facts);
  return true;
}

void TFolderItems::Load(TDatabase& database, const std::string& folder) {
  Forget();
  // Read before the query, so that a change during the load leaves the table stale instead of
  // passing unnoticed.
  const std::int32_t count = database.ChangeCount();
  database.SetLookupField(3);
  std::shared_ptr<IItemResults> found = database.FindByField(kFindExact, folder, 3);
  std::shared_ptr<IItemList> list = found ? found->Sort(nullptr) : nullptr;
  if (!list) return;
  const std::vector<std::int32_t> items = ItemsOf(list.get());
  std::vector<std::string> texts;
  if (!database.GetFieldTexts(items, kItemFields, texts)) return;
  items_.reserve(items.size());
  for (std::size_t i = 0; i < items.size(); ++i) {
    TFolderItem facts;
    // The texts lie item after item, seven each: those of the third item start at 2 * 7 = 14.
    TakeFacts(items[i], texts.begin() + static_cast<std::ptrdiff_t>(i * kItemFields.size()), facts);
    Insert(std::move(facts));
  }
  // Set last: after an early return database_ is still null, so Holds stays false.
  database_ = &database;
  folder_ = folder;
  changeCount_ = count;
}

void TFolderItems::Forget() {
  database_ = nullptr;
  folder_.clear();
  items_.clear();
  byName_.clear();
  byItem_.clear();
}

bool TFolderItems::ExactAt(TDatabase& database, std::int32_t count) const {
  return database_ == &database && changeCount_ == count;
}

bool TFolderItems::Holds(TDatabase& database, const std::string& folder) {
  return folder == folder_ && ExactAt(database, database.ChangeCount());
}

// The result points into items_, so it is good only until the next Load, Forget or insertion.
const TFolderItem* TFolderItems::Find(const std::string& uid, const std::string& name, bool isFolder) const {
  const auto named = byName_.find(name);
  if (named == byName_.end()) return nullptr;
  for (const std::size_t at : named->second) {
    const TFolderItem& facts = items_[at];
    if (facts.item >= 0 && facts.uid == uid && facts.IsFolder() == isFolder) return &facts;
  }
  return nullptr;
}

const TFolderItem* TFolderItems::Facts(std::int32_t item) const {
  const auto at = byItem_.find(item);
  return at == byItem_.end() || items_[at->second].item < 0 ? nullptr : &items_[at->second];
}

void TFolderItems::Insert(TFolderItem facts) {
  const std::size_t at = items_.size();
  byName_[facts.name].push_back(at);
  byItem_[facts.item] = at;
  items_.push_back(std::move(facts));
}

void TFolderItems::NoteAdded(TDatabase& database, std::int32_t before, std::int32_t item, const std::string& path,
                            TIndexItem& added) {
  // With the table and `before` both at 10 and the database now at 11, the table moves to 11; with
  // `before` at 12 it has missed a change and stays stale. Call this directly after the change, or
  // the count read below takes in later ones too.
  if (!ExactAt(database, before)) return;
  if (path == folder_) {
    std::vector<std::string> texts;
    texts.reserve(kItemFields.size());
    for (const std::int32_t field : kItemFields) texts.push_back(added.GetFieldText(field));
    TFolderItem facts;
    TakeFacts(item, texts.begin(), facts);
    Insert(std::move(facts));
  }
  changeCount_ = database.ChangeCount();
}

void TFolderItems::NoteDeleted(TDatabase& database, std::int32_t before, std::int32_t item) {
  if (!ExactAt(database, before)) return;
  // The row stays in place, marked -1, because both maps hold positions in items_.
  if (const auto at = byItem_.find(item); at != byItem_.end()) items_[at->second].item = -1;
  changeCount_ = database.ChangeCount();
}

}  // namespace ondo
