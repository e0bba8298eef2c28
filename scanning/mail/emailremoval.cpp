#include "scanning/mail/emailremoval.h"

#include <memory>

#include "scanning/scannerevents.h"
#include "scanning/varconduit.h"
#include "store/alldatabase.h"
#include "store/database.h"
#include "store/dbaccesslock.h"
#include "store/itemresults.h"

namespace ondo {

namespace {

// The item (unless deleted already) and the items whose `parentField` holds
// `uid`.
int32_t DeleteItemAndChildren(TDatabase& database, int32_t item, const std::string& uid, int32_t parentField) {
  std::vector<int32_t> items;
  if (!database.IsItemDeleted(item)) items.push_back(item);
  if (!uid.empty()) {
    if (const auto found = database.FindByField(0, uid, parentField)) {
      if (const auto list = found->Sort(nullptr))
        for (int32_t i = 0, n = list->Count(); i < n; ++i)
          if (list->ItemAt(i) != item) items.push_back(list->ItemAt(i));
    }
  }
  int32_t deleted = 0;
  const Writer writer = database.GetWriter();
  for (const int32_t each : items) {
    if (writer) {
      database.DeleteItem(writer, each);
      ++deleted;
    } else {
      database.QueueDeletion(each);
    }
  }
  return deleted;
}

}  // namespace

int32_t DeleteItemWithChildren(TDatabase& database, int32_t item, int32_t uidField, int32_t parentField) {
  return DeleteItemAndChildren(database, item, database.GetFieldText(uidField, item), parentField);
}

void RemoveEmailItemsOnScannerThread(TRemoveEmailItemsStruct* list) {
  const std::unique_ptr<TRemoveEmailItemsStruct> owned(list);
  if (!owned) return;
  TDBAccessGuard guard;
  TDatabase* all = FindDatabase(kAllDatabaseIdValue);
  if (!all) return;
  for (std::size_t i = 0; i < owned->items.size(); ++i) {
    const int32_t item = owned->items[i];
    const std::string uid = i < owned->uids.size() && !owned->uids[i].empty() ? owned->uids[i]
                                                                               : all->GetFieldText(kItemUidField, item);
    DeleteItemAndChildren(*all, item, uid, kParentUidField);
  }
}

void QueueEmailItemRemoval(TRemoveEmailItemsStruct* list) {
  GetScannerVarConduit(true)->QueueScannerThreadEvent(TScannerThreadEvent(
      [](std::intptr_t argument) { RemoveEmailItemsOnScannerThread(reinterpret_cast<TRemoveEmailItemsStruct*>(argument)); },
      reinterpret_cast<std::intptr_t>(list)));
}

}  // namespace ondo
