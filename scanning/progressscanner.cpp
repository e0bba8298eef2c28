#include "scanning/progressscanner.h"

#include <algorithm>
#include <stdexcept>

#include "core/settings/buildidentity.h"
#include "core/logs/usagelog.h"
#include "scanning/scanlog.h"
#include "store/alldatabase.h"
#include "store/database.h"

namespace ondo {

namespace {

constexpr std::int32_t kSourceField = 0;   // "src"
constexpr std::int32_t kProfileField = 20;  // "prof"
constexpr std::int32_t kStoreField = 74;   // "sid"

using TConditions = std::vector<std::pair<std::string, std::int32_t>>;

// The items whose fields equal every (value, field) pair, in item order.
std::shared_ptr<IItemList> Where(TDatabase& database, const TConditions& conditions) {
  std::shared_ptr<IItemResults> found;
  for (const auto& [value, field] : conditions) {
    std::shared_ptr<IItemResults> next = database.FindByField(1, value, field);
    found = found && next ? found->Intersect(next.get()) : next;
    if (!found) return nullptr;
  }
  return found ? found->Sort(nullptr) : nullptr;
}

std::vector<std::int32_t> ItemsWhere(TDatabase& database, const TConditions& conditions) {
  std::vector<std::int32_t> items;
  if (std::shared_ptr<IItemList> list = Where(database, conditions)) {
    for (std::int32_t i = 0; i < list->Count(); ++i) items.push_back(list->ItemAt(i));
  }
  return items;
}

void DeleteAll(TDatabase& database, const TConditions& conditions) {
  if (std::shared_ptr<IItemList> list = Where(database, conditions)) database.DeleteItems(list.get());
}

}  // namespace

TProgressScanner::TProgressScanner(std::int32_t databaseId, std::string keyName, std::string clientName,
                                   std::string sourceName, std::int32_t sourceField, std::int32_t clientId)
    : TScannerBase(databaseId, std::move(keyName), std::move(clientName), std::move(sourceName), sourceField,
                   clientId) {
  GetProgress().SetShown(true);
  if (Edition() == kEditionWorkgroupServer) Disable();
}

TProgressScanner::~TProgressScanner() = default;

TDatabase& TProgressScanner::Database() {
  TDatabase* database = FindDatabase(GetDatabaseId());
  if (!database) throw std::runtime_error("TScannerState: Database not created yet");
  return *database;
}

void TProgressScanner::EnsureFields() {
  if (fieldsKnown_) return;
  GetProgressScannerFields(sourceNumberField_, folderField_);
  GetChildLinkFields(parentLinkField_, childLinkField_);
  fieldsKnown_ = true;
}

void TProgressScanner::GetProgressScannerFields(std::int32_t& sourceNumberField, std::int32_t& folderField) {
  if (GetDatabaseId() != kAllDatabaseIdValue) {
    throw std::logic_error("You must override TProgressScanner.GetProgressScannerFields if your DB is not ALL_DB");
  }
  sourceNumberField = 79;
  folderField = 10;
}

void TProgressScanner::GetChildLinkFields(std::int32_t& parentLinkField, std::int32_t& childLinkField) {
  parentLinkField = -1;
  childLinkField = -1;
}

void TProgressScanner::BeginFullScan(bool full) {
  if (!full) {
    CompleteScan();
    return;
  }
  TDatabase& database = Database();
  if (GetSourceField() == -1) {
    database.MarkUnseen(this, nullptr);
  } else {
    database.MarkUnseenByField(this, GetSourceName(), GetSourceField());
  }
}

void TProgressScanner::EndFullScan() {
  TDatabase& database = Database();
  if (GetSourceField() == -1) {
    database.DeleteUnseen(this, nullptr);
  } else {
    database.DeleteUnseenByField(this, GetSourceName(), GetSourceField());
  }
  FinishScan();
}

void TProgressScanner::BeginFolder(const std::string& folder, const std::string& profile, const std::string& store) {
  EnsureFields();
  EndFolder();
  TDatabase& database = Database();
  const std::string sourceId = std::to_string(ComputeSourceId(store, profile, GetSourceName()));
  recorded_ = ItemsWhere(database, {{folder, folderField_}, {sourceId, sourceNumberField_}});
  std::sort(recorded_.begin(), recorded_.end());
  seen_.assign(recorded_.size(), false);
  highest_ = recorded_.empty() ? 0 : recorded_.back();
  if (highest_ > 0) {
    tracker_ = std::make_unique<TItemNum>(database.Core());
    tracker_->SetItem(highest_, GetDatabaseId());
  }
}

bool TProgressScanner::MarkItemSeen(std::int32_t item, bool& alreadySeen) {
  alreadySeen = false;
  const auto at = std::lower_bound(recorded_.begin(), recorded_.end(), item);
  if (at == recorded_.end() || *at != item) return false;
  const std::size_t index = static_cast<std::size_t>(at - recorded_.begin());
  alreadySeen = seen_[index];
  seen_[index] = true;
  return true;
}

bool TProgressScanner::ItemNumsUnchanged() { return !tracker_ || tracker_->GetItemNum() == highest_; }

std::int32_t TProgressScanner::RemoveUnseenItems() {
  if (!ItemNumsUnchanged()) {
    const std::runtime_error error("ItemNums changed during folder scan");
    ReportNonCrashException(GetClientName() + " scanner is not handling merge with deletes (NON CRASH)", error);
    EndFolder();
    return 0;
  }
  std::int32_t deleted = 0;
  for (std::size_t i = 0; i < recorded_.size(); ++i) {
    if (!seen_[i] && DeleteItem(recorded_[i])) ++deleted;
  }
  EndFolder();
  LogLargeRemoval(deleted, false);
  return deleted;
}

void TProgressScanner::EndFolder() {
  recorded_.clear();
  seen_.clear();
  tracker_.reset();
  highest_ = 0;
}

bool TProgressScanner::DeleteAlone(TDatabase& database, std::int32_t item) {
  if (database.IsItemDeleted(item)) return false;
  if (Writer writer = database.GetWriter()) {
    database.DeleteItem(writer, item);
  } else {
    database.QueueDeletion(item);
  }
  return true;
}

bool TProgressScanner::DeleteItem(std::int32_t item) {
  EnsureFields();
  TDatabase& database = Database();
  const bool alreadyDeleted = database.IsItemDeleted(item);
  const std::string link = childLinkField_ == -1 ? "" : database.GetFieldText(parentLinkField_, item);
  if (link.empty() || link == "0") {
    DeleteAlone(database, item);
    return !alreadyDeleted;
  }
  std::int32_t deleted = 0;
  for (std::int32_t child : ItemsWhere(database, {{link, childLinkField_}})) {
    if (DeleteAlone(database, child)) ++deleted;
  }
  if (DeleteAlone(database, item)) ++deleted;
  LogLargeRemoval(deleted, false);
  return !alreadyDeleted;
}

void TProgressScanner::RemoveFolderItems(const std::string& folder, const std::string& profile,
                                         const std::string& store) {
  if (std::shared_ptr<IItemList> list = FolderItems(folder, profile, store)) Database().DeleteItems(list.get());
}

std::int32_t TProgressScanner::CountFolderItems(const std::string& folder, const std::string& profile,
                                                const std::string& store) {
  std::shared_ptr<IItemList> list = FolderItems(folder, profile, store);
  return list ? list->Count() : 0;
}

std::shared_ptr<IItemList> TProgressScanner::FolderItems(const std::string& folder, const std::string& profile,
                                                         const std::string& store) {
  EnsureFields();
  std::int32_t profileField = kProfileField, storeField = kStoreField, sourceField = kSourceField;
  GetFolderOwnerFields(profileField, storeField, sourceField);
  return Where(Database(),
               {{folder, folderField_}, {GetSourceName(), sourceField}, {store, storeField}, {profile, profileField}});
}

void TProgressScanner::RemoveFolderFromIndex(const std::string& profile) {
  if (GetDatabaseId() != kAllDatabaseIdValue) {
    throw std::runtime_error("TProgressScanner.RemoveFolderFromIndex: Invalid DB");
  }
  std::int32_t profileField = kProfileField, storeField = kStoreField, sourceField = kSourceField;
  GetFolderOwnerFields(profileField, storeField, sourceField);
  DeleteAll(Database(), {{profile, profileField}, {GetSourceName(), sourceField}});
}

void TProgressScanner::GetFolderOwnerFields(std::int32_t& profileField, std::int32_t& storeField,
                                            std::int32_t& sourceField) {
  profileField = kProfileField;
  storeField = kStoreField;
  sourceField = kSourceField;
}

}  // namespace ondo
