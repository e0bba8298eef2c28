#pragma once
// Removing e-mails from the index together with their attachments' items:
// an attachment item's field 69 (parent uid) holds its e-mail's field 68
// (item uid).
#include <cstdint>
#include <string>
#include <vector>

namespace ondo {

class TDatabase;

inline constexpr int32_t kItemUidField = 68;
inline constexpr int32_t kParentUidField = 69;

// The item and every item whose `parentField` text equals the item's
// `uidField` text (none for an empty uid), deleted when the index takes
// updates, else queued for later. The number deleted at once.
int32_t DeleteItemWithChildren(TDatabase& database, int32_t item, int32_t uidField, int32_t parentField);

// The e-mails handed over by a removal command; the scanner thread frees it.
// The command may have deleted the e-mail items already, so each one's item
// uid (field 68) comes along, read before (uids[i] for items[i]; a missing
// or empty one is read from the item).
struct TRemoveEmailItemsStruct {
  std::vector<int32_t> items;
  std::vector<std::string> uids;
};

// Scanner thread: each e-mail of the list (owned; freed here) leaves the All
// database, unless gone already, with its attachments. Nothing when the All
// database is missing.
void RemoveEmailItemsOnScannerThread(TRemoveEmailItemsStruct* list);
// Hands the list to the scanner thread (ownership passes with it).
void QueueEmailItemRemoval(TRemoveEmailItemsStruct* list);

}  // namespace ondo
