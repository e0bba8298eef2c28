#include "sources/mailclients/netscapesource.h"

#include "scanning/scanclock.h"
#include "scanning/scannerevents.h"
#include "scanning/scanlog.h"
#include "scanning/selecttreemodel.h"
#include "scanning/varconduit.h"
#include "sources/mailclients/mailrows.h"
#include "sources/mailclients/mboxemail.h"
#include "store/alldatabase.h"
#include "store/database.h"
#include "store/dbaccesslock.h"
#include "store/mail/mailmessage.h"

namespace ondo {

namespace {

TNetscapeEmailScanner* g_scanner = nullptr;

// The next message of a folder search with this UID; false at the folder's end.
bool SearchFolder(TNetscapeFolder& folder, TEmailMessage& item, std::uint32_t uid, bool& found) {
  found = false;
  item.Clear();
  item.ClientName = kMozillaClient;
  item.Profile = folder.Row().ProfileName;
  if (!folder.ReadNextMessage(item)) return false;
  found = item.Uid == uid && uid != 0;
  return true;
}

}  // namespace

// ---- the walker ----

TIncrementalNetscape::TIncrementalNetscape(TScanProgress& progress, TProgressScanner& scanner)
    : TIncrementalMBox(progress, scanner) {
  Message().ClientName = kMozillaClient;
}

std::vector<std::string> TIncrementalNetscape::GetExcludedFolders() { return MozillaExcludedFolders(); }

std::unique_ptr<TMailFolder> TIncrementalNetscape::CreateFolder(const TMBoxFolder& row) {
  if (!IsRegularProfileFile(row.FileName)) return nullptr;
  return std::make_unique<TNetscapeFolder>(row);
}

void TIncrementalNetscape::ExtractAttachments(TEmailMessage& item, bool& mustWait, std::string& names) {
  QueueMessageAttachments(item, mustWait, names);
}

std::vector<std::string> MozillaExcludedFolders() { return ExcludedMailFolders(kMozillaEmailKind); }

// ---- the scanner ----

TNetscapeEmailScanner::TNetscapeEmailScanner() : TMBoxEmailScanner(kMozillaEmailKind, "Netscape") {}

TNetscapeEmailScanner::~TNetscapeEmailScanner() = default;

std::unique_ptr<TIncrementalMBox> TNetscapeEmailScanner::MakeWalker() {
  return std::make_unique<TIncrementalNetscape>(GetProgress(), *this);
}

bool TNetscapeEmailScanner::IsClientInstalled() {
  for (const TMBoxFolder& row : DiscoverFolders(false))
    if (!row.ProfileName.empty()) return true;
  return false;
}

void TNetscapeEmailScanner::FillFolderSelection(QObject* form, std::string& text) {
  text.clear();
  FillSelectionModel(form, DiscoverFolders(true), MozillaExcludedFolders());
}

TNetscapeEmailScanner* CreateNetscapeEmailScanner() {
  if (!g_scanner) g_scanner = new TNetscapeEmailScanner();
  return g_scanner;
}

TNetscapeEmailScanner* NetscapeEmailScanner() { return g_scanner; }

void FreeNetscapeEmailScanner() {
  delete g_scanner;
  g_scanner = nullptr;
}

// ---- the body extractor ----

void TNetscapeEmailBodyExtractor::Start() {
  bool loaded = false;
  const std::vector<std::string> f = RowFields(Row(), {10, 20, 68, 78}, loaded);
  if (!loaded) {
    SetState(kDone);
    return;
  }
  folderName_ = f[0];
  profileName_ = f[1];
  uid_ = ToUid(f[2]);
  position_ = ToPosition(f[3]);
  SetState(kLocate);
}

void TNetscapeEmailBodyExtractor::Locate() {
  if (!searched_) {
    searched_ = true;
    message_ = ReadMozillaMessageAt(profileName_, folderName_, position_, uid_);
    if (message_) {
      SetState(kFound);
      return;
    }
    folder_ = FindNetscapeFolder(profileName_, folderName_);
    if (!folder_) {
      SetState(kDone);
      return;
    }
    message_ = std::make_unique<TEmailMessage>(true);
    return;
  }
  bool found = false;
  try {
    if (!SearchFolder(*folder_, *message_, uid_, found)) {
      message_.reset();
      SetState(kDone);
    } else if (found) {
      SetState(kFound);
    }
  } catch (const std::exception& error) {
    LogEmailScan(error.what(), 1);
    message_.reset();
    SetState(kDone);
  }
}

std::unique_ptr<TEmailBodyExtractor> CreateNetscapeBodyExtractor(std::int32_t row) {
  return std::make_unique<TNetscapeEmailBodyExtractor>(row);
}

// ---- the attachment extractor ----

void TNetscapeAttachmentExtractor::Open() {
  bool loaded = false;
  const std::vector<std::string> f = RowFields(Row(), {10, 20, 69, 78, 71}, loaded);
  if (!loaded) {
    SetState(3);
    return;
  }
  folderName_ = f[0];
  profileName_ = f[1];
  parentUid_ = ToUid(f[2]);
  position_ = ToPosition(f[3]);
  SetPartNumber(f[4]);
  SetState(1);
}

bool TNetscapeAttachmentExtractor::FindMessage() {
  if (!searched_) {
    searched_ = true;
    message_ = ReadMozillaMessageAt(profileName_, folderName_, position_, parentUid_);
    if (message_) return true;
    folder_ = FindNetscapeFolder(profileName_, folderName_);
    if (!folder_) {
      SetState(3);
      return false;
    }
    message_ = std::make_unique<TEmailMessage>(true);
    return false;
  }
  bool found = false;
  if (!SearchFolder(*folder_, *message_, parentUid_, found)) {
    SetState(3);
    return false;
  }
  return found;
}

std::unique_ptr<TAttachmentExtractor> CreateNetscapeAttachmentExtractor(std::int32_t row, bool complemented) {
  return std::make_unique<TNetscapeAttachmentExtractor>(row, complemented);
}

// ---- wiring ----

void InstallNetscapeEmailSource() {
  InstallMBoxEmailSource(kMozillaClient, [] { CreateNetscapeEmailScanner(); }, CreateNetscapeBodyExtractor,
                         CreateNetscapeAttachmentExtractor);
}

}  // namespace ondo
