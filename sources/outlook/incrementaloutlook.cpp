#include "sources/outlook/incrementaloutlook.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <utility>
#include <vector>

#include "core/logs/assertion.h"
#include "core/text/crc32.h"
#include "platform/folders.h"
#include "scanning/mail/attachments.h"
#include "sources/outlook/outlookattachments.h"
#include "sources/outlook/propertytext.h"
#include "scanning/scanlog.h"
#include "scanning/mail/emailscanner.h"
#include "scanning/progressscanner.h"
#include "store/alldatabase.h"
#include "store/database.h"
#include "store/datafolder.h"
#include "store/folderdatabase.h"

namespace ondo {

namespace {

bool StartsWithNoCase(const std::string& text, const std::string& prefix) {
  return text.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
           return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
         });
}

bool FileExists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

constexpr std::size_t kBodyStreamLimit = 100000;
constexpr platform::GUID kAddressSet = platform::MakeGuid("00062008-0000-0000-C000-000000000046");
constexpr platform::GUID kAppointmentSet = platform::MakeGuid("00062002-0000-0000-C000-000000000046");
constexpr platform::GUID kPublicStrings = platform::MakeGuid("00020329-0000-0000-C000-000000000046");

// One body property: taken directly when it is a string, read as a
// stream when it is too big for one read or binary.
bool ReadBodyProperty(platform::mapi::IMessage* message, platform::mapi::ULONG tag, std::string& text) {
  using namespace platform::mapi;
  SPropValue value;
  const platform::HRESULT hr = HrGetOneProp(message, tag, &value);
  if (hr == MAPI_E_NOT_ENOUGH_MEMORY || (platform::Succeeded(hr) && value.Type() == PT_BINARY))
    return ReadPropertyStream(message, tag, text, kBodyStreamLimit);
  if (platform::Failed(hr)) return false;
  text = value.bin;
  return true;
}

}  // namespace

std::string ImportanceText(const platform::mapi::SPropValue& value) {
  static const char* const kTexts[] = {"Low", "Normal", "High"};
  return value.ulPropTag == platform::mapi::PR_IMPORTANCE && value.l >= 0 && value.l <= 2 ? kTexts[value.l] : "";
}

std::string SensitivityText(const platform::mapi::SPropValue& value) {
  static const char* const kTexts[] = {"Normal", "Personal", "Private", "Confidential"};
  return value.ulPropTag == platform::mapi::PR_SENSITIVITY && value.l >= 0 && value.l <= 3 ? kTexts[value.l] : "";
}

void GetMessageBody(platform::mapi::IMessage* message, std::string& text, bool& isHtml) {
  text.clear();
  isHtml = false;
  if (!message) return;
  // The HTML body as text, or as the binary value a store may keep it in.
  if ((ReadBodyProperty(message, platform::mapi::PR_BODY_HTML, text) ||
       ReadBodyProperty(message, platform::mapi::PR_HTML, text)) &&
      !text.empty()) {
    isHtml = true;
    return;
  }
  text.clear();
  ReadBodyProperty(message, platform::mapi::PR_BODY, text);
}

std::string GetAttachmentNames(platform::mapi::IMessage* message) {
  using namespace platform::mapi;
  SRowSet rows;
  std::string names;
  if (!GetAttachmentRowsFromMsg(message, rows)) return names;
  for (const SRow& row : rows) {
    if (row.lpProps.empty() || row.lpProps[0].IsError()) continue;
    platform::ComPtr<IAttach> attachment;
    if (platform::Failed(message->OpenAttach(static_cast<ULONG>(row.lpProps[0].l), &IAttach::kIid, 0,
                                             attachment.ReleaseAndGetAddressOf())))
      continue;
    names += (names.empty() ? "" : ", ") + GetAttachmentName(attachment.Get());
  }
  return names;
}

void TIncrementalOutlook::GetNamedPropertyTags(platform::mapi::IMAPIProp* object) {
  using namespace platform::mapi;
  if (!object) return;
  Log("Getting common named properties - start", 2);
  struct Wanted {
    ULONG* tag;
    const char* logName;
    platform::GUID set;
    std::int32_t id;  // 0: by name
    const char* name;
    ULONG type;
  };
  const Wanted wanted[] = {
      {&namedTags_.reminder, "reminder", kAddressSet, 0x8502, "", PT_SYSTIME},
      {&namedTags_.reminderOn, "reminderOn", kAddressSet, 0x8503, "", PT_BOOLEAN},
      {&namedTags_.contacts, "contacts", kAddressSet, 0x8586, "", PT_STRING8},
      {&namedTags_.company, "company", kAddressSet, 0x8539, "", PT_MV_STRING8},
      {&namedTags_.flagText, "flag text", kAddressSet, 0x8530, "", PT_STRING8},
      {&namedTags_.recurring, "recurring", kAppointmentSet, 0x8232, "", PT_STRING8},
      {&namedTags_.categories, "categories", kPublicStrings, 0, "Keywords", PT_MV_STRING8},
  };
  for (const Wanted& w : wanted) {
    if (*w.tag != 0) continue;
    try {
      MAPINAMEID name;
      name.lpguid = w.set;
      name.isName = w.id == 0;
      name.lID = w.id;
      name.name = w.name;
      SPropTagArray tags;
      const platform::HRESULT hr = object->GetIDsFromNames({name}, 0, &tags);
      if (platform::Failed(hr) || hr == MAPI_W_ERRORS_RETURNED || tags.empty() || PROP_TYPE(tags[0]) == PT_ERROR)
        continue;
      *w.tag = (tags[0] & 0xFFFF0000u) | w.type;
      Log(std::string("Got ") + w.logName + " tag", 3);
    } catch (const std::exception&) {
      Log(std::string("Exception getting ") + w.logName + " tag", 2);
    }
  }
  Log("Getting common named properties - end", 2);
}

TIncrementalOutlook::TIncrementalOutlook(TOutlookWalkerSetup setup, TIncrementalSetup kind)
    : TOutlook(std::move(setup)), kind_(std::move(kind)) {}

TIncrementalOutlook::~TIncrementalOutlook() = default;

TDatabase* TIncrementalOutlook::Database() const { return FindDatabase(Setup().databaseId); }

void TIncrementalOutlook::Create(const std::string& profile) {
  Logon(profile);
  if (State() != 5) {
    ReleaseResources();
    return;
  }
  Log("Enumerating Outlook Folders");
  BeginWalk(-1);
}

void TIncrementalOutlook::ReleaseResources() {
  items_.reset();
  folderProps = nullptr;
  TOutlook::ReleaseResources();
}

bool TIncrementalOutlook::EnumerateStep() {
  if (State() < 1 || State() > 6) return false;
  Step();
  return true;
}

bool TIncrementalOutlook::Step() {
  switch (State()) {
    case 1:
    case 2:
    case 3:
    case 4:
      TOutlook::Step();
      return false;
    case 5: {
      const auto& folders = Folders();
      const bool onlyRoots = !Setup().selectionMode && !folders.empty() &&
                             std::all_of(folders.begin(), folders.end(), [](const auto& f) { return f->depth == 1; });
      Log("Found " + std::to_string(folders.size()) + " folders");
      if ((!folders.empty() || !Selection().includedFolders.empty()) && Session() && !onlyRoots) {
        SetState(6);
        return false;
      }
      if (onlyRoots || !Session()) Log("Skipping profile because session is nil or only root folders");
      SetState(8);
      return true;
    }
    case 6:
      CountAndSelect();
      return State() == 8;
    case 7:
      if (!ScanFolderStep()) return false;
      SetState(8);
      return true;
    default:
      return true;
  }
}

void TIncrementalOutlook::CountAndSelect() {
  if (!Setup().selectionMode) {
    Log("Removing folders");
    SelectFolders();
    if (Folders().empty()) {
      ReleaseResources();
      return;
    }
  }
  std::int64_t total = 0;
  for (const auto& folder : Folders()) total += folder->itemCount;
  progress = total;
  Log("Total item count = " + std::to_string(total));
  SetState(7);
}

void TIncrementalOutlook::SelectFolders() {
  const std::vector<std::string>& excluded = Selection().excludedFolders;
  auto& folders = MutableFolders();
  for (int i = static_cast<int>(folders.size()) - 1; i >= 0; --i) {
    const TMapiFolder& folder = *folders[static_cast<std::size_t>(i)];
    if (!folder.classAccepted) {
      Log("Excluding wrong type folder: " + folder.name, 1);
    } else if (SelectionHolds(excluded, FolderKey(folder))) {
      Log("Excluding folder: " + folder.name, 2);
    } else {
      continue;
    }
    folders.erase(folders.begin() + i);
  }
  Log("Actually Scanning " + std::to_string(folders.size()) + " folders");
  // A walk that met a MAPI error may have missed folders that still exist:
  // their rows stay until a walk completes.
  TFolderDatabase* database = dynamic_cast<TFolderDatabase*>(Database());
  if (!Ok() || !database || !Setup().scanner) return;
  if (!database->FolderPropsLoaded()) database->LoadFolderProps();
  std::vector<std::string> keys;
  for (const auto& folder : folders) keys.push_back(FolderKey(*folder));
  std::sort(keys.begin(), keys.end());
  for (const std::string& stored : database->ListSubFolders(kind_.sourceName, ProfileName())) {
    std::string key, path, storeId;
    if (!SplitFolderKey(stored, key, path, storeId)) continue;
    if (SelectionHolds(keys, key) && !(Setup().ignorePublicFolders && StartsWithNoCase(path, "\\All Public Folders")))
      continue;
    Setup().scanner->RemoveFolderItems(path, Owner(), storeId);
    database->RemoveFolderProps(kind_.sourceName, ProfileName() + "|" + stored);
  }
}

std::string TIncrementalOutlook::FullScanMarkerPath() const {
  if (const auto* email = dynamic_cast<const TEmailScanner*>(Setup().scanner)) return email->FullScanMarkerPath();
  TDatabase* database = Database();
  const std::string prefix = database ? database->GetName() : std::string("all");
  return platform::JoinPath(StoreDataFolder(), prefix + "fullscan-" + kind_.markerSource + ".dat");
}

bool TIncrementalOutlook::ScanFolderStep() {
  if (itemQueued_) {
    if (IndexCurrentItem()) Log("Indexed queued item", 2);
    return false;
  }
  auto& folders = MutableFolders();
  if (currentFolder_ >= foldersFinished_ && currentFolder_ >= 0) {
    const bool row = GetNext();
    if (row) {
      IndexCurrentItem();
    } else if (!ItemNumbersMoved() && currentFolder_ >= foldersFinished_) {
      Log("Indexed " + std::to_string(newItems_) + " new items");
      FinishFolder();
    }
    return false;
  }
  if (foldersFinished_ >= static_cast<int>(folders.size())) return true;
  currentFolder_ = foldersFinished_;
  TMapiFolder& folder = *folders[static_cast<std::size_t>(currentFolder_)];
  if (!fullPass_) fullPass_ = FileExists(FullScanMarkerPath());
  newItems_ = 0;
  if (GetFirst(folder)) {
    Log("Scanning \"" + folder.name + "\"");
    IndexCurrentItem();
  } else if (!ItemNumbersMoved() && currentFolder_ >= foldersFinished_) {
    Log("Folder \"" + folder.name + "\" had no new items");
    FinishFolder();
  }
  return false;
}

bool TIncrementalOutlook::GetFirst(TMapiFolder& folder) {
  TFolderDatabase* database = dynamic_cast<TFolderDatabase*>(Database());
  folderProps = nullptr;
  if (database) {
    if (!database->FolderPropsLoaded()) database->LoadFolderProps();
    const std::string key = ProfileName() + "|" + folder.path + "|" + folder.GetEntryIdHex() + "|" +
                            folder.StoreItem()->GetEntryIdHex();
    folderProps = &database->GetFolderProps(kind_.sourceName, key);
    folderProps->seen = true;
    Log(folder.path + " count = " + std::to_string(folderProps->count), 2);
    if (!fullPass_ && folderProps->lastScan == 0) fullPass_ = true;
  } else {
    fullPass_ = true;
  }
  try {
    items_ = std::make_unique<TMapiFolderItems>(*this, fullPass_, folder);
    if (Setup().scanner) Setup().scanner->BeginFolder(folder.path, Owner(), folder.StoreItem()->GetEntryIdHex());
  } catch (const std::ios_base::failure&) {
    throw;  // a full disk reaches the scanner framework
  } catch (const std::exception& error) {
    ReportNonCrashException("Error in TIncrementalOutlook.GetFirst", error);
    Log(std::string("Error in TIncrementalOutlook.GetFirst: ") + error.what());
    items_.reset();
    SetOk(false);
  }
  if (!items_ || items_->state() == TMapiFolderItems::kNotOpen) {
    items_.reset();
    Log("TIncrementalOutlook.GetFirst: nil items or folder");
    SetOk(false);
    return false;
  }
  return GetNext();
}

bool TIncrementalOutlook::GetNext() {
  if (!items_) return false;
  bool row = false;
  try {
    row = items_->GetNext();
  } catch (const std::ios_base::failure&) {
    throw;
  } catch (const std::exception& error) {
    ReportNonCrashException("Error in TIncrementalOutlook.GetNext", error);
    SetOk(false);
  }
  if (items_->skipped) itemsSkipped_ = true;
  if (!row) items_.reset();
  if (ItemNumbersMoved()) {
    Log("Folder items invalidated; rescanning folder");
    if (Setup().scanner) Setup().scanner->EndFolder();
    --currentFolder_;
    progress = std::max<std::int64_t>(0, progress - newItems_);
    items_.reset();
    return false;
  }
  return row;
}

bool TIncrementalOutlook::ItemNumbersMoved() { return Setup().scanner && !Setup().scanner->ItemNumsUnchanged(); }

bool TIncrementalOutlook::IndexCurrentItem() {
  if (!itemQueued_ && (!items_ || !GetProps(*items_))) {
    ++progress;
    return false;
  }
  TDatabase* database = Database();
  Writer writer = database ? database->GetWriter() : Writer();
  const bool taken = writer && database->AddItem(writer, IndexItem(), false) != 1;
  if (!taken) {
    itemQueued_ = true;
    return false;
  }
  itemQueued_ = false;
  Log("Added item; itemnum = " + std::to_string(database->LastAddedItem()), 3);
  ++newItems_;
  ++progress;
  return true;
}

bool TIncrementalOutlook::AcceptItemClass(const std::string& messageClass) {
  const bool accepted = messageClass == "IPM" || StartsWithNoCase(messageClass, kind_.classPrefix);
  Log((accepted ? "Indexing item of type: " : "Skipping item of type: ") + messageClass, 2);
  return accepted;
}

void TIncrementalOutlook::LogUidCompare(const std::string& label, const std::string& row, const std::string& current) {
  auto withCrc = [](const std::string& text) { return text + " (" + std::to_string(StringCrc32(text)) + ")"; };
  Log("\t" + label + ": " + withCrc(row) + " vs. " + withCrc(current));
}

int TIncrementalOutlook::CurrentSourceId(const TMapiFolderItems& items) {
  return static_cast<int>(ComputeSourceId(items.StoreEntryIdHex(), Owner(), kind_.sourceName));
}

bool TIncrementalOutlook::CheckUidCollision(const TMapiFolderItems& items) {
  TDatabase* database = Database();
  if (!database) return true;
  database->SetLookupField(kind_.uidField);
  std::shared_ptr<IItemResults> found = database->FindByField(1, items.Uid(), kind_.uidField);
  std::shared_ptr<IItemList> list = found ? found->Sort(nullptr) : nullptr;
  const std::int32_t n = list ? list->Count() : 0;
  if (n == 0) return true;
  if (n > 1) Log("UID collision: " + items.Uid() + "; count = " + std::to_string(n));
  for (std::int32_t i = 0; i < n; ++i) {
    const std::int32_t row = list->ItemAt(i);
    const bool match = IsRowOfCurrentItem(row);
    if (n > 1) {
      Log("\tItem UID: " + database->GetFieldText(kind_.uidField, row));
      if (match) {
        Log("\tMatch");
      } else {
        Log("\tNon-match");
        std::int32_t profileField = 20, storeField = 74, sourceField = 0, sourceNumberField = 79, folderField = 10;
        if (TProgressScanner* scanner = Setup().scanner) {
          scanner->GetFolderOwnerFields(profileField, storeField, sourceField);
          scanner->GetProgressScannerFields(sourceNumberField, folderField);
        }
        LogUidCompare("Source", database->GetFieldText(sourceField, row), kind_.sourceName);
        LogUidCompare("Folder", database->GetFieldText(folderField, row), items.FolderPath());
      }
    }
    if (!match) continue;
    Log("Marking existing item as seen", 3);
    bool already = false;
    if (Setup().scanner) Setup().scanner->MarkItemSeen(row, already);
    return false;
  }
  if (n > 1) Log("No match found");
  return true;
}

void TIncrementalOutlook::FinishFolder() {
  TMapiFolder& folder = *MutableFolders()[static_cast<std::size_t>(currentFolder_)];
  TProgressScanner* scanner = Setup().scanner;
  if (fullPass_) {
    ++foldersFinished_;
    fullPass_ = false;
    // A pass that met a MAPI error, or did not read the folder to its end,
    // deletes nothing: the unseen rows stay until a full pass completes.
    if (scanner && Ok()) {
      scanner->RemoveUnseenItems();
    } else if (scanner) {
      scanner->EndFolder();
    }
  } else {
    const int number = folderProps ? folderProps->count + folderProps->extra : -1;
    const int before = counters.countBefore, after = counters.countAfter;
    if (before == -1 || after == -1 || number == before || number == after) {
      ++foldersFinished_;
      Log("Skipping folder: " + folder.name, 1);
      Log("count = " + std::to_string(number), 2);
      const int rows = scanner ? scanner->CountFolderItems(folder.path, Owner(), folder.StoreItem()->GetEntryIdHex()) : 0;
      Log("Showing " + std::to_string(rows) + " items for: " + folder.path + " in " + Owner(), 2);
      if (scanner) scanner->EndFolder();
      progress += std::max(0, rows - newItems_);
    } else {
      Log("Folder count mismatch in \"" + folder.name + "\": recorded " + std::to_string(number) + ", before " +
          std::to_string(before) + ", after " + std::to_string(after) + "; scanning it in full");
      if (scanner) scanner->EndFolder();
      --currentFolder_;
      fullPass_ = true;
    }
  }
  if (auto* database = dynamic_cast<TFolderDatabase*>(Database())) database->SaveFolderProps();
  SetOk(true);
  if (foldersFinished_ >= static_cast<int>(Folders().size())) {
    Log("Finished Scanning Folders");
    newItems_ = 0;
  }
}

std::unique_ptr<TAttachment> TIncrementalOutlook::CreateAttachment(platform::mapi::IAttach*,
                                                                 platform::ComPtr<platform::mapi::IMessage>&, int) {
  Log("If your scanner support attachments you must override CreateAttachment function.");
  throw AssertionFailure("outlook", __LINE__);
}

void TIncrementalOutlook::QueueAttachment(std::unique_ptr<TAttachment> item) { TAttachment::Enqueue(std::move(item)); }

bool TIncrementalOutlook::IndexAttachments(platform::mapi::IMessage* message, std::string& names) {
  using namespace platform::mapi;
  names.clear();
  std::vector<platform::ComPtr<IMessage>> work{platform::ComPtr<IMessage>(message)};
  int number = 0;
  for (std::size_t m = 0; m < work.size(); ++m) {
    SRowSet rows;
    if (!GetAttachmentRowsFromMsg(work[m].Get(), rows)) continue;
    for (const SRow& row : rows) {
      ++number;
      if (row.lpProps.empty() || row.lpProps[0].IsError()) continue;
      platform::ComPtr<IAttach> attachment;
      if (platform::Failed(work[m]->OpenAttach(static_cast<ULONG>(row.lpProps[0].l), &IAttach::kIid, 0,
                                               attachment.ReleaseAndGetAddressOf())) ||
          !attachment)
        continue;
      platform::ComPtr<IMessage> embedded;
      std::unique_ptr<TAttachment> item = CreateAttachment(attachment.Get(), embedded, number);
      if (!item) continue;
      if (!item->path.empty() && FileExists(item->path)) {
        struct stat st {};
        if (::stat(item->path.c_str(), &st) == 0) item->size = st.st_size;
      }
      if (item->fileName == "@") item->fileName = "Archived Attachment(s)";
      if (!CanExtractAttachmentNow(item->fileName, item->size)) {
        LogEmailScan("Skipping attachment " + item->fileName + " because Stellent isn't available.", 1);
        itemsSkipped_ = true;
        names.clear();
        return false;
      }
      if (embedded) work.push_back(embedded);
      names += (names.empty() ? "" : ", ") + item->fileName;
      Log("\tAttachment properties:", 3);
      Log("\t\tName: " + item->fileName, 3);
      Log("\t\tPathname: " + item->path, 3);
      Log("\t\tSize: " + std::to_string(item->size), 3);
      Log("\t\tType: " + item->typeName, 3);
      ExtractAttachmentToTempFile(attachment.Get(), *item);
      QueueAttachment(std::move(item));
    }
  }
  return true;
}

}  // namespace ondo
