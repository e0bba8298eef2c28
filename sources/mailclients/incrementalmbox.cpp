#include "sources/mailclients/incrementalmbox.h"

#include <algorithm>
#include <stdexcept>

#include "core/text/dates.h"
#include "scanning/mail/attachments.h"
#include "scanning/mail/emailscanner.h"
#include "scanning/progressscanner.h"
#include "scanning/scanclock.h"
#include "scanning/scanlog.h"
#include "scanning/scanprogress.h"
#include "sources/mailclients/mboxemail.h"
#include "store/alldatabase.h"
#include "store/database.h"
#include "store/mail/mailmessage.h"

namespace ondo {

namespace {

constexpr char kQuote = '"';

TFolderDatabase* AllFolderDatabase() {
  return dynamic_cast<TFolderDatabase*>(FindDatabase(kAllDatabaseIdValue));
}

std::string Hex8(std::uint32_t value) {
  char text[9];
  std::snprintf(text, sizeof text, "%08X", value);
  return text;
}

}  // namespace

TIncrementalMBox::TIncrementalMBox(TScanProgress& progress, TProgressScanner& scanner)
    : progress_(progress), scanner_(scanner), message_(std::make_unique<TEmailMessage>(true)) {}

TIncrementalMBox::~TIncrementalMBox() { Close(); }

void TIncrementalMBox::Begin() {
  folders_ = GetFolderList();
  if (!FolderListRead()) return;
  const std::vector<std::string> excluded = GetExcludedFolders();
  for (int i = folders_.Count() - 1; i >= 0; --i) {
    const TMBoxFolder& row = folders_.Folders(i);
    if (!IsFolderListed(excluded, FolderKey(row))) continue;
    EraseEmailFolderScanTime(row.FileName);
    // Its items leave now, also while the folder database is not loaded.
    scanner_.RemoveFolderItems(row.FolderName, row.ProfileName, "");
    folders_.DeleteFolder(i);
  }
  progress_.SetOpenEnded(true);
  totalSize_ = 0;
  LogEmailScan("Actually scanning " + std::to_string(folders_.Count()) + " folders", 1);
  folderIndex_ = 0;
  newCount_ = 0;
  doneSize_ = 0;
  precheck_ = true;
  active_ = true;
  SyncFolderProps();
}

// Folders of the folder database that are gone lose their items; the
// others get their properties (made when new). The list is read here when
// it is not in memory: a new index's first load is a reset, which drops it,
// and a folder met in that session must be known when it vanishes later.
void TIncrementalMBox::SyncFolderProps() {
  TFolderDatabase* database = AllFolderDatabase();
  if (!database) return;
  if (!database->FolderPropsLoaded()) database->LoadFolderProps();
  const std::string client = GetClientName();
  for (const std::string& key : database->ListFolders(client)) {
    const std::size_t bar = key.find('|');
    const std::string profile = bar == std::string::npos ? key : key.substr(0, bar);
    const std::string folder = bar == std::string::npos ? std::string() : key.substr(bar + 1);
    if (folders_.Find(profile, folder)) continue;
    scanner_.RemoveFolderItems(folder, profile, "");
    database->RemoveFolderProps(client, key);
  }
  for (const TMBoxFolder& row : folders_)
    if (KeepsFolderProps(row)) database->GetFolderProps(client, row.ProfileName + "|" + row.FolderName);
}

bool TIncrementalMBox::PrecheckStep() {
  if (!precheck_) return false;
  if (folderIndex_ >= folders_.Count()) {
    progress_.SetOpenEnded(false);
    progress_.SetTotal(static_cast<std::uint64_t>(std::max<std::int64_t>(totalSize_, 0)));
    folderIndex_ = -1;
    precheck_ = false;
    return false;
  }
  const TMBoxFolder& row = Row();
  TFolderStamp stored, now;
  if (TFolderStamp::Parse(LoadEmailFolderStamp(row.FileName), stored) && ReadFolderStamp(row.FileName, now) &&
      stored == now) {
    folders_.DeleteFolder(folderIndex_);
    return true;
  }
  std::unique_ptr<TMailFolder> folder;
  try {
    folder = CreateFolder(row);
  } catch (const std::exception& error) {
    ReportNonCrashException("Error opening " + row.FileName + " (NON CRASH)", error);
  }
  if (folder) {
    totalSize_ += folder->GetSize();
    progress_.SetPosition(static_cast<std::uint64_t>(folderIndex_) * 100);
    ++folderIndex_;
  } else {
    LogEmailScan("Unable to open mailbox folder " + row.FileName, 1);
    folders_.DeleteFolder(folderIndex_);
  }
  return true;
}

bool TIncrementalMBox::OpenNextFolder(bool restart) {
  ++folderIndex_;
  if (folderIndex_ >= folders_.Count()) return false;
  const TMBoxFolder& row = Row();
  try {
    current_ = CreateFolder(row);
  } catch (const std::exception& error) {
    ReportNonCrashException("Error opening " + row.FileName + " (NON CRASH)", error);
    current_.reset();
  }
  if (!current_) {
    LogEmailScan("ERROR opening " + row.FileName, 1);
    return true;
  }
  scanner_.BeginFolder(row.FolderName, row.ProfileName, "");
  message_->Profile = row.ProfileName;
  message_->Uid = 0;
  attachmentWaited_ = false;
  messagePending_ = false;
  endedEarly_ = false;
  if (!restart) newCount_ = 0;
  LogEmailScan(std::string("Scanning ") + kQuote + row.DisplayName + kQuote, 1);
  return true;
}

void TIncrementalMBox::RestartFolder() {
  const TMBoxFolder& row = Row();
  current_.reset();
  if (++restarts_[row.FileName] > kMaxRestarts) {
    LogEmailScan(row.FileName + " keeps changing; left for the next scan.", 1);
    scanner_.EndFolder();
    return;
  }
  LogEmailScan(row.FileName + " changed during scan.  Restarting.", 1);
  --folderIndex_;
  OpenNextFolder(true);
}

TIncrementalMBox::ReadResult TIncrementalMBox::ReadNextMessage() {
  // The file's stamp is checked after each read (below): a change since the
  // last message shows there, and the message read is not used.
  if (!scanner_.ItemNumsUnchanged()) {
    RestartFolder();
    return ReadResult::Restarted;
  }
  message_->Clear();
  message_->ClientName = GetClientName();
  message_->Profile = Row().ProfileName;
  bool read = false;
  try {
    read = current_->ReadNextMessage(*message_);
  } catch (const EWriteError&) {
    throw;
  } catch (const std::exception& error) {
    if (current_->HasChanged()) {
      RestartFolder();
      return ReadResult::Restarted;
    }
    ReportNonCrashException("Error in TIncrementalMBox.GetNext", error);
    LogEmailScan("ERROR in GetNext: " + Hex8(message_->Uid), 1);
    endedEarly_ = true;
    return ReadResult::End;
  }
  if (current_->HasChanged()) {
    RestartFolder();
    return ReadResult::Restarted;
  }
  if (read && message_->Uid != 0) MatchKnownMessage(message_->Size);
  if (attachmentWaited_) attachmentsPending_ = true;
  if (!read) {
    endedEarly_ = endedEarly_ || current_->EndedEarly();
    return ReadResult::End;
  }
  return ReadResult::Message;
}

// A message the folder's recorded items hold is known (UID 0: nothing more
// to do); one already seen in this scan is a further copy and is hashed
// anew with its duplicate counter. When several items share the UID (a
// copy in another folder, or two messages whose header lines hash alike)
// only an item with the message's own fields is it.
void TIncrementalMBox::MatchKnownMessage(std::int64_t size) {
  int duplicate = 0;
  for (;;) {
    bool decided = false, alreadySeen = false;
    std::int32_t knownItem = -1;
    const std::vector<std::int32_t> items = FindItemsByUid(message_->Uid);
    for (const std::int32_t item : items) {
      if (items.size() > 1 && !IsSameEmailAsRow(*message_, item)) continue;
      bool seen = false;
      if (scanner_.MarkItemSeen(item, seen)) {
        decided = true;
        alreadySeen = seen;
        knownItem = item;
        break;
      }
      if (IsSameEmailAsRow(*message_, item)) {
        decided = true;
        alreadySeen = true;
        break;
      }
    }
    if (!decided) return;
    if (!alreadySeen) {
      if (knownItem >= 0) KeepPosition(knownItem);
      message_->Uid = 0;
      return;
    }
    ++duplicate;
    RekeyDuplicate(*message_, size, duplicate);
  }
}

// A known message found at another position (the client compacted the
// folder) takes it in place, with its attachment rows: nothing is added again.
void TIncrementalMBox::RekeyDuplicate(TEmailMessage& item, std::int64_t size, int duplicate) {
  FillEmailFromMime(item, size, item.FolderPath, 0, duplicate);
}

void TIncrementalMBox::KeepPosition(std::int32_t item) {
  TDatabase* database = FindDatabase(kAllDatabaseIdValue);
  if (!database) return;
  const std::string position = std::to_string(message_->Position);
  if (database->GetFieldText(78, item) == position) return;
  const Writer writer = database->GetWriter();
  if (!writer) return;
  database->UpdateStoredField(writer, item, 78, position);
  for (const std::int32_t attachment : FindMessageAttachments(item))
    database->UpdateStoredField(writer, attachment, 78, position);
}

bool TIncrementalMBox::PrepareMessage(bool& mustWait) {
  mustWait = false;
  TMailMessage2000* mime = message_->Message();
  if (!messagePending_) {
    if (current_ && !current_->LoadBody(*message_)) return false;
    if (mime && mime->PartsChanged()) mime->IndexParts();
    SetEmailBody(*message_);
    message_->ReadMimeHeaders();
    message_->SetAttachmentsDone(false);
    // Parts cut at the kept length are not queued.
    if (mime && current_ && current_->LastTruncated()) {
      const char* end = nullptr;
      for (TMailPart* part : mime->Attachments()) {
        const std::string_view raw = part->RawBody();
        if (!end || raw.data() + raw.size() > end) end = raw.data() + raw.size();
      }
      for (TMailPart* part : mime->Attachments())
        if (part->RawBody().data() + part->RawBody().size() == end) part->Extracted = true;
    }
  }
  if (!message_->AttachmentsDone()) {
    std::string names;
    ExtractAttachments(*message_, mustWait, names);
    message_->Attachments = names;
  }
  if (mustWait) return false;
  if (message_->AttachmentsDone() && !AttachmentQueueStep()) return true;
  messagePending_ = true;
  return false;
}

bool TIncrementalMBox::AddCurrentMessage() {
  if (message_->Uid == 0) return false;
  bool mustWait = false;
  if (!PrepareMessage(mustWait)) {
    if (mustWait) {
      attachmentWaited_ = true;
      messagePending_ = false;
    }
    return false;
  }
  TDatabase* database = FindDatabase(kAllDatabaseIdValue);
  Writer writer = database ? database->GetWriter() : Writer();
  if (writer && database->AddItem(writer, *message_, false) != 1) {
    ++newCount_;
    messagePending_ = false;
    return true;
  }
  messagePending_ = true;
  return false;
}

void TIncrementalMBox::FinishFolder() {
  if (folderIndex_ >= 0 && current_) {
    const TMBoxFolder& row = Row();
    if (endedEarly_) {
      scanner_.EndFolder();
      LogEmailScan(row.FileName + " was read only in part; left for the next scan.", 1);
    } else if (current_->HasChanged()) {
      RestartFolder();
      return;
    } else {
      scanner_.RemoveUnseenItems();
      if (!attachmentWaited_) {
        SaveEmailFolderScanTime(row.FileName, static_cast<std::time_t>(current_->Stamp().seconds));
        SaveEmailFolderStamp(row.FileName, current_->Stamp().Text());
      }
      LogEmailScan("Indexed " + std::to_string(newCount_) + " new emails", 1);
    }
    doneSize_ += current_->GetSize();
  }
  current_.reset();
}

bool TIncrementalMBox::Step() {
  if (!current_) {
    if (!OpenNextFolder(false)) return true;
    if (!current_) return false;
  }
  if (!messagePending_) {
    switch (ReadNextMessage()) {
      case ReadResult::Message: AddCurrentMessage(); break;
      case ReadResult::Restarted: break;
      case ReadResult::End: FinishFolder(); break;
    }
  } else if (AddCurrentMessage()) {
    messagePending_ = false;
  }
  const std::int64_t position = doneSize_ + (current_ ? current_->GetPosition() : 0);
  progress_.SetPosition(static_cast<std::uint64_t>(std::max<std::int64_t>(position, 0)));
  return false;
}

void TIncrementalMBox::Close() {
  active_ = false;
  current_.reset();
  folders_ = TFolderList();
}

}  // namespace ondo
