#include "sources/outlook/mapifolderitems.h"

#include "sources/outlook/mapierrors.h"
#include "sources/outlook/propertytext.h"
#include "store/mail/emailmessage.h"

namespace ondo {

namespace {

using namespace platform;
using namespace platform::mapi;

// The contents columns, in this order.
enum Column { kClass, kLongTermId, kEntryId, kFlags, kCreation, kLastModification, kColumns };

}  // namespace

TMapiFolderItems::TMapiFolderItems(TFolderItemsWalker& walker, bool fullPass, const TMapiFolder& folder)
    : walker_(walker), fullPass_(fullPass), imapFolder_(folder.isImapFolder) {
  folderPath_ = folder.path;
  folderHex_ = folder.GetEntryIdHex();
  storeHex_ = folder.StoreItem()->GetEntryIdHex();
  folderName_ = folder.name;
  IMsgStore* store = folder.StoreItem()->messageStore.Get();
  if (!store) {
    walker_.ReportMapiError("TMapiFolderItems.Create: message store not open", E_FAIL, nullptr);
    Clear();
    return;
  }
  walker_.LogLine("Create: Opening folder: " + folder.name, 1);
  ComPtr<IUnknown> object;
  ULONG type = 0;
  HRESULT hr = store->OpenEntry(folder.EntryId(), &IMAPIFolder::kIid, 0, &type, object.ReleaseAndGetAddressOf());
  if (Succeeded(hr)) hr = object.As(&folder_);
  if (Failed(hr) || !folder_) {
    walker_.ReportMapiError("Create/OpenEntry", hr, store);
    walker_.counters.progress += folder.itemCount;
    Clear();
    return;
  }
  hr = folder_->GetContentsTable(0, table_.ReleaseAndGetAddressOf());
  if (Failed(hr) || !table_) {
    walker_.ReportMapiError("Create/GetContentsTable", hr, folder_.Get());
    Clear();
    return;
  }
  const SPropTagArray columns{PR_MESSAGE_CLASS, PR_LONGTERM_ENTRYID_FROM_TABLE, PR_ENTRYID,
                              PR_MESSAGE_FLAGS, PR_CREATION_TIME,              walker_.LastModificationTag()};
  hr = table_->SetColumns(columns, TBL_ASYNC);
  if (Failed(hr)) {
    walker_.ReportMapiError("Create/SetColumns", hr, table_.Get());
    Clear();
    return;
  }
  state_ = kOpened;
  TFolderItemsCounters& c = walker_.counters;
  c.countBefore = -1;
  if (fullPass_) {
    c.fullPassRows = 0;
  } else {
    SPropValue count;
    if (Succeeded(HrGetOneProp(folder_.Get(), PR_CONTENT_COUNT, &count))) {
      c.countBefore = count.l;
      walker_.LogLine(folder.name + " count before: " + std::to_string(count.l), 3);
    }
    c.countAfter = -1;
  }
  c.fullPassRejected = 0;
}

void TMapiFolderItems::ClearCurrent() {
  message_ = nullptr;
  entryId_.Clear();
  eid1_.clear();
  eid2_.clear();
  eid3_.clear();
  uid_.clear();
  sourceId_ = 0;
  lastModText_.clear();
  messageFlags_ = 0;
}

void TMapiFolderItems::Clear() {
  ClearCurrent();
  table_ = nullptr;
  folder_ = nullptr;
  state_ = kNotOpen;
}

bool TMapiFolderItems::EndOfFolder() {
  TFolderItemsCounters& c = walker_.counters;
  if (fullPass_) {
    if (walker_.folderProps) {
      walker_.folderProps->extra = c.fullPassRejected;
      walker_.folderProps->count = c.fullPassRows - c.fullPassRejected;
    }
  } else {
    SPropValue count;
    c.countAfter = folder_ && Succeeded(HrGetOneProp(folder_.Get(), PR_CONTENT_COUNT, &count)) ? count.l : -1;
  }
  return false;
}

bool TMapiFolderItems::GetNext() {
  ClearCurrent();
  if (state_ == kNotOpen || !table_) return false;
  TFolderProps* props = walker_.folderProps;
  if (state_ != kPositioned) {
    ULONG status = 0, type = 0;
    const HRESULT hr = table_->GetStatus(&status, &type);
    if (Failed(hr) || status == TBLSTAT_SETCOL_ERROR || status == TBLSTAT_RESTRICT_ERROR) {
      walker_.ReportMapiError("GetNext/GetStatus", Failed(hr) ? hr : MAPI_E_CALL_FAILED, table_.Get());
      return false;
    }
    if (status != TBLSTAT_COMPLETE) return true;  // the columns are still being set
    if (!fullPass_) {
      const ULONG tag = walker_.LastModificationTag();
      restriction_.rt = RES_PROPERTY;
      restriction_.relop = RELOP_GT;
      restriction_.ulPropTag = tag;
      restriction_.value = SPropValue::Time(tag, props ? static_cast<std::int64_t>(props->lastScan) : 0);
    }
    state_ = kPositioned;
    const HRESULT seek = table_->SeekRow(BOOKMARK_BEGINNING, 0, nullptr);
    if (Failed(seek)) {
      walker_.ReportMapiError("GetNext/SeekRow", seek, table_.Get());
      return false;
    }
  }
  if (!fullPass_) {
    const HRESULT hr = table_->FindRow(restriction_, BOOKMARK_CURRENT, 0);
    if (hr == MAPI_E_NOT_FOUND) return EndOfFolder();
    if (Failed(hr)) {
      walker_.ReportMapiError("GetNext/FindRow", hr, table_.Get());
      return false;
    }
  }
  SRowSet rows;
  const HRESULT hr = table_->QueryRows(1, 0, &rows);
  if (Failed(hr)) {
    walker_.ReportMapiError("GetNext/QueryRows", hr, table_.Get());
    return false;
  }
  if (rows.empty()) return EndOfFolder();
  const SRow& row = rows[0];
  if (row.lpProps.size() < kColumns) {
    walker_.ReportMapiError("GetNext/QueryRows", MAPI_E_BAD_COLUMN, table_.Get());
    return false;
  }
  const SPropValue& messageClass = row.lpProps[kClass];
  const bool accepted = messageClass.IsError() || walker_.AcceptItemClass(messageClass.bin);
  if (accepted) {
    std::size_t column = kLongTermId;
    SetEntryIdFromRow(entryId_, row, column, false);
    SplitItemKey(entryId_.GetEntryIdHex(), eid1_, eid2_, eid3_);
    if (column + 1 < row.lpProps.size() && row.lpProps[column + 1].ulPropTag == PR_MESSAGE_FLAGS)
      messageFlags_ = row.lpProps[column + 1].l;
    lastModText_ = Int64PropText(row.lpProps[kLastModification]);
    sourceId_ = walker_.CurrentSourceId(*this);
    uid_ = walker_.GetItemUid(*this);
    if (walker_.CheckUidCollision(*this)) {
      ComPtr<IUnknown> object;
      ULONG type = 0;
      HRESULT open = folder_->OpenEntry(entryId_.EntryId(), &IMessage::kIid, 0, &type, object.ReleaseAndGetAddressOf());
      if (Succeeded(open) && object) open = object.As(&message_);
      if (Failed(open)) {
        walker_.LogLine(MapiErrorText("GetNext/OpenEntry(" + eid1_ + ") failed", open), 1);
        entryId_.Clear();
        return true;
      }
      if (!message_) {
        walker_.LogLine("GetNext/OpenEntry failed for no good reason", 1);
        entryId_.Clear();
        return true;
      }
      if (props) {
        ++props->count;
        walker_.LogLine("GetNext: folder item count = " + std::to_string(props->count), 3);
      }
      if (imapFolder_) {
        SPropValue size;
        if (Failed(HrGetOneProp(message_.Get(), PR_MESSAGE_SIZE, &size)) || size.Type() != PT_LONG || size.l <= 0) {
          walker_.LogLine("GetNext: IMAP message not ready for indexing", 2);
          message_ = nullptr;
          entryId_.Clear();
          return true;
        }
      }
    }
  } else {
    if (fullPass_) {
      ++walker_.counters.fullPassRejected;
    } else if (props) {
      ++props->extra;
      walker_.LogLine("GetNext: folder bogus item count = " + std::to_string(props->extra), 3);
    }
    if (!walker_.ServesEmailTab()) ++walker_.counters.progress;
  }
  const SPropValue& modified = row.lpProps[kLastModification];
  if (!skipped && props && modified.Type() == PT_SYSTIME &&
      static_cast<std::uint64_t>(modified.li) > props->lastScan)
    props->lastScan = static_cast<std::uint64_t>(modified.li);
  if (fullPass_) ++walker_.counters.fullPassRows;
  return true;
}

}  // namespace ondo
