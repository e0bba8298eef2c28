#pragma once
// The iterator over one folder's contents table: the next message of a
// full pass, or in an incremental pass the next one changed since the
// folder's newest stored modification time. One row per GetNext, so that a
// scanning step does a bounded amount of work.
#include <cstdint>
#include <string>

#include "platform/mapi/mapi.h"
#include "sources/outlook/mapiitem.h"
#include "store/folderdatabase.h"

namespace ondo {

class TMapiFolderItems;

// The counters a walker keeps for the folder being read.
struct TFolderItemsCounters {
  int fullPassRows = 0;      // rows seen in a full pass
  int fullPassRejected = 0;  // rows of a full pass whose class was refused
  int countBefore = -1;      // PR_CONTENT_COUNT at the start, -1 unknown
  int countAfter = -1;       // PR_CONTENT_COUNT at the end of an incremental pass
  std::int64_t progress = 0;
};

// What the iterator asks of the walker that owns it (the incremental scan
// of one Outlook kind).
class TFolderItemsWalker {
 public:
  virtual ~TFolderItemsWalker() = default;
  virtual void LogLine(const std::string& text, int level) = 0;
  // Logs the failure; a walk's failure also clears its ok flag.
  virtual void ReportMapiError(const std::string& context, platform::HRESULT code, platform::IUnknown* object) = 0;
  virtual bool AcceptItemClass(const std::string& messageClass) = 0;
  virtual int CurrentSourceId(const TMapiFolderItems& items) = 0;
  virtual std::string GetItemUid(const TMapiFolderItems& items) = 0;
  // Whether the current row's item must be read.
  virtual bool CheckUidCollision(const TMapiFolderItems& items) = 0;
  virtual bool ServesEmailTab() const = 0;
  // The column the incremental restriction compares (index 5).
  virtual platform::mapi::ULONG LastModificationTag() const { return platform::mapi::PR_LAST_MODIFICATION_TIME; }

  TFolderItemsCounters counters;
  TFolderProps* folderProps = nullptr;  // of the folder being read
};

class TMapiFolderItems {
 public:
  enum State { kNotOpen = 0, kOpened = 1, kPositioned = 3 };

  // Opens the folder's contents table with the six columns set
  // asynchronously; a failure is reported and leaves the iterator not open.
  TMapiFolderItems(TFolderItemsWalker& walker, bool fullPass, const TMapiFolder& folder);
  ~TMapiFolderItems() { Clear(); }
  TMapiFolderItems(const TMapiFolderItems&) = delete;
  TMapiFolderItems& operator=(const TMapiFolderItems&) = delete;

  // True when a row was consumed (an item may or may not be ready: see
  // Message), false when the folder is exhausted or failed.
  bool GetNext();
  void Clear();

  State state() const { return state_; }
  // The current item's message, opened only when the walker wants it read.
  platform::mapi::IMessage* Message() const { return message_.Get(); }
  const TMapiItem& EntryId() const { return entryId_; }
  const std::string& Eid1() const { return eid1_; }
  const std::string& Eid2() const { return eid2_; }
  const std::string& Eid3() const { return eid3_; }
  const std::string& FolderPath() const { return folderPath_; }
  const std::string& FolderEntryIdHex() const { return folderHex_; }
  const std::string& StoreEntryIdHex() const { return storeHex_; }
  const std::string& Uid() const { return uid_; }
  int SourceId() const { return sourceId_; }
  const std::string& LastModificationText() const { return lastModText_; }
  std::int32_t MessageFlags() const { return messageFlags_; }
  bool IsFullPass() const { return fullPass_; }
  // Set by a kind that had to skip an item: the newest time stays.
  bool skipped = false;

 private:
  bool EndOfFolder();
  void ClearCurrent();

  TFolderItemsWalker& walker_;
  bool fullPass_;
  bool imapFolder_;
  State state_ = kNotOpen;
  platform::ComPtr<platform::mapi::IMAPIFolder> folder_;
  platform::ComPtr<platform::mapi::IMAPITable> table_;
  platform::ComPtr<platform::mapi::IMessage> message_;
  platform::mapi::SRestriction restriction_;
  std::string folderPath_, folderHex_, storeHex_, folderName_;
  TMapiItem entryId_;
  std::string eid1_, eid2_, eid3_, uid_, lastModText_;
  int sourceId_ = 0;
  std::int32_t messageFlags_ = 0;
};

}  // namespace ondo
