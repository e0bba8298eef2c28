#pragma once
// TProgressScanner: the base of the sources that scan folder by folder
// (mail folders, address books, the file walk). Beside the shown progress it
// keeps, for the folder being scanned, the items the index already holds for
// it and which of them the scan found again, so that the ones that
// disappeared can be deleted at the folder's end; and it deletes items with
// their children (an e-mail with its attachments).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "scanning/scanner.h"
#include "store/itemnum.h"
#include "store/itemresults.h"

namespace ondo {

class TProgressScanner : public TScannerBase {
 public:
  // In the workgroup-server edition the scanner is disabled at once.
  TProgressScanner(std::int32_t databaseId, std::string keyName, std::string clientName, std::string sourceName,
                   std::int32_t sourceField, std::int32_t clientId);
  ~TProgressScanner() override;

  virtual void ResetScanProgress() { GetProgress().Reset(); }
  // Full: the source's items are marked unseen; not full: the scan ends.
  virtual void BeginFullScan(bool full);
  // Deletes the source's items that stayed unseen; the full scan is complete.
  virtual void EndFullScan();
  // True when the item was deleted now (with its children, when linked).
  virtual bool DeleteItem(std::int32_t item);
  // The source-number and folder fields (79 and 10 of the All database);
  // a scanner of any other database must override it.
  virtual void GetProgressScannerFields(std::int32_t& sourceNumberField, std::int32_t& folderField);
  // The fields RemoveFolderItems and RemoveFolderFromIndex match besides the
  // folder field: profile, store id and source name (20, 74 and 0 of the
  // All database); a PIM table's scanner gives its own.
  virtual void GetFolderOwnerFields(std::int32_t& profileField, std::int32_t& storeField, std::int32_t& sourceField);
  // The parent-link and child-link fields; -1 and -1 for none.
  virtual void GetChildLinkFields(std::int32_t& parentLinkField, std::int32_t& childLinkField);

  // Folder bookkeeping. Profile and Store may be empty.
  void BeginFolder(const std::string& folder, const std::string& profile, const std::string& store);
  // True when the item is one of the folder's recorded items.
  bool MarkItemSeen(std::int32_t item, bool& alreadySeen);
  // False when the index renumbered its items since BeginFolder.
  bool ItemNumsUnchanged();
  // Deletes the recorded items not seen and ends the folder; the count
  // deleted now (0 when the index renumbered its items meanwhile).
  std::int32_t RemoveUnseenItems();
  void EndFolder();
  std::size_t RecordedCount() const { return recorded_.size(); }

  // Deletes every item of this source in one folder of one profile and store.
  void RemoveFolderItems(const std::string& folder, const std::string& profile, const std::string& store);
  // The number of those items.
  std::int32_t CountFolderItems(const std::string& folder, const std::string& profile, const std::string& store);
  // Every item of this source in a profile (All database only).
  void RemoveFolderFromIndex(const std::string& profile);

 private:
  std::shared_ptr<IItemList> FolderItems(const std::string& folder, const std::string& profile,
                                         const std::string& store);
  void EnsureFields();
  bool DeleteAlone(TDatabase& database, std::int32_t item);
  TDatabase& Database();

  bool fieldsKnown_ = false;
  std::int32_t sourceNumberField_ = 79;
  std::int32_t folderField_ = 10;
  std::int32_t parentLinkField_ = -1;
  std::int32_t childLinkField_ = -1;
  std::vector<std::int32_t> recorded_;
  std::vector<bool> seen_;
  std::unique_ptr<TItemNum> tracker_;
  std::int32_t highest_ = 0;
};

}  // namespace ondo
