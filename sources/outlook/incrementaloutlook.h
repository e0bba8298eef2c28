#pragma once
// TIncrementalOutlook: the item scan of one profile's folders, a few rows
// per scanner step, that every Outlook kind derives from. The base decides
// which folders are scanned, whether a folder gets a full pass (every row;
// rows of the folder not seen again are deleted) or an incremental one
// (only rows changed after the folder's newest stored time), recognises
// items already in the index by their UID, retries items the index could
// not take, checks at a folder's end that the counts agree (else the folder
// is passed again in full), and removes the rows of folders that vanished.
// The kind supplies how a message becomes its index item.
//
// States beyond the walk's (sources/outlook/outlookwalker.h): 5 folders
// found -> 6 folders selected and counted (Progress() the expected total)
// -> 7 scanning items (Progress() the items done) -> 8 done. The walk and
// the steps 5 -> 6 -> 7 are the enumeration (EnumerateStep), so the
// expected total is known before any item is read.
//
// Stepped on the scanner thread.
#include <cstdint>
#include <memory>
#include <string>

#include "sources/outlook/mapifolderitems.h"
#include "sources/outlook/outlookwalker.h"

namespace ondo {

class TAttachment;
class TDatabase;
class TIndexItem;

// The kind's index rows and names.
struct TIncrementalSetup {
  // The source name the rows carry ("Outlook Email", ...).
  std::string sourceName;
  // The name of the source index in the full-scan marker ("Outlook", ...).
  std::string markerSource = "Outlook";
  // Item classes taken besides "IPM": those beginning with it (any case).
  std::string classPrefix = "IPM.Note";
  // The UID field of the kind's rows (the folder, profile, store and source
  // fields are the scanner's: TProgressScanner::GetFolderOwnerFields).
  std::int32_t uidField = 68;
  // The kind serves the e-mail tab (rejected rows count as done then).
  bool emailTab = true;
};

// The seven named properties every kind may read, 0 until resolved.
struct TCommonNamedTags {
  platform::mapi::ULONG reminder = 0;    // PT_SYSTIME
  platform::mapi::ULONG reminderOn = 0;  // PT_BOOLEAN
  platform::mapi::ULONG contacts = 0;    // PT_STRING8
  platform::mapi::ULONG company = 0;     // PT_MV_STRING8
  platform::mapi::ULONG flagText = 0;    // PT_STRING8
  platform::mapi::ULONG recurring = 0;   // PT_STRING8
  platform::mapi::ULONG categories = 0;  // PT_MV_STRING8
};

// "Low", "Normal", "High" for PR_IMPORTANCE 0 to 2; "" for other values or
// another tag.
std::string ImportanceText(const platform::mapi::SPropValue& value);
// "Normal", "Personal", "Private", "Confidential" for PR_SENSITIVITY 0 to 3.
std::string SensitivityText(const platform::mapi::SPropValue& value);
// PR_BODY_HTML (or the binary PR_HTML) when it has text (`isHtml` set),
// else PR_BODY; a value too
// big for one read is read as a stream of at most 100000 bytes.
void GetMessageBody(platform::mapi::IMessage* message, std::string& text, bool& isHtml);
// The names of a message's attachments, joined with ", ".
std::string GetAttachmentNames(platform::mapi::IMessage* message);

class TIncrementalOutlook : public TOutlook, public TFolderItemsWalker {
 public:
  TIncrementalOutlook(TOutlookWalkerSetup setup, TIncrementalSetup kind);
  ~TIncrementalOutlook() override;

  // Logs on (TOutlook::Logon) and, when connected, starts the enumeration.
  void Create(const std::string& profile);
  bool Step() override;
  void ReleaseResources() override;

  // One step of the enumeration (states 1 to 6); false in any other state.
  bool EnumerateStep();
  // Every folder's end in the counts (for the scan's progress).
  int FoldersFound() const { return static_cast<int>(Folders().size()); }
  bool ItemsSkipped() const { return itemsSkipped_; }
  int FoldersFinished() const { return foldersFinished_; }
  const TIncrementalSetup& Kind() const { return kind_; }
  // Resolves the common tags still 0 on `object` (a failure leaves a tag 0
  // for the next call).
  void GetNamedPropertyTags(platform::mapi::IMAPIProp* object);
  const TCommonNamedTags& NamedTags() const { return namedTags_; }

  // The full-scan marker of this kind: the scanner's answer when it is an
  // e-mail scanner, else the data folder + the table prefix + "fullscan-" +
  // the marker source + ".dat".
  std::string FullScanMarkerPath() const;

  // TFolderItemsWalker.
  void LogLine(const std::string& text, int level) override { Log(text, level); }
  void ReportMapiError(const std::string& context, platform::HRESULT code, platform::IUnknown* object) override {
    TOutlook::ReportMapiError(context, code, object);
  }
  bool AcceptItemClass(const std::string& messageClass) override;
  int CurrentSourceId(const TMapiFolderItems& items) override;
  std::string GetItemUid(const TMapiFolderItems& items) override = 0;
  bool CheckUidCollision(const TMapiFolderItems& items) override;
  bool ServesEmailTab() const override { return kind_.emailTab; }

 protected:
  // Reads the current message into the kind's index item; false when no
  // item is to be stored.
  virtual bool GetProps(TMapiFolderItems& items) = 0;
  // The kind's index item (the one GetProps fills).
  virtual TIndexItem& IndexItem() = 0;
  // Whether the index row is the current MAPI item.
  virtual bool IsRowOfCurrentItem(std::int32_t item) = 0;
  // Folder selection and clean-up (state 6): folders of refused classes and
  // excluded folders leave the list; recorded folders no longer in it lose
  // their rows and properties.
  void SelectFolders();
  bool ScanFolderStep();
  // The attachments of `message` and of every message attached to it,
  // breadth first, numbered from 1 across all of them, each extracted and
  // queued; their names joined with ", ". False (and the items-skipped
  // flag) when one cannot be indexed now: the whole message waits.
  bool IndexAttachments(platform::mapi::IMessage* message, std::string& names);
  // The kind's attachment item; `embedded` set when it holds a message.
  virtual std::unique_ptr<TAttachment> CreateAttachment(platform::mapi::IAttach* attachment,
                                                        platform::ComPtr<platform::mapi::IMessage>& embedded,
                                                        int number);
  // Hands the item to the attachment queue.
  virtual void QueueAttachment(std::unique_ptr<TAttachment> item);
  TMapiFolderItems* Items() const { return items_.get(); }
  TDatabase* Database() const;
  void SetItemsSkipped() { itemsSkipped_ = true; }

 private:
  void CountAndSelect();
  bool GetFirst(TMapiFolder& folder);
  bool GetNext();
  bool IndexCurrentItem();
  void FinishFolder();
  bool ItemNumbersMoved();
  // "\t<label>: <row value> (<CRC-32>) vs. <current value> (<CRC-32>)".
  void LogUidCompare(const std::string& label, const std::string& row, const std::string& current);

  TIncrementalSetup kind_;
  TCommonNamedTags namedTags_;
  std::unique_ptr<TMapiFolderItems> items_;
  bool itemQueued_ = false;
  bool itemsSkipped_ = false;
  bool fullPass_ = false;
  int foldersFinished_ = 0;
  int currentFolder_ = -1;
  int newItems_ = 0;
};

}  // namespace ondo
