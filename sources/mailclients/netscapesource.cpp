#include "sources/mailclients/netscapesource.h"

#include <fstream>

#include "core/tempfiles.h"
#include "scanning/scanclock.h"
#include "scanning/scannerevents.h"
#include "scanning/scanlinks.h"
#include "scanning/scanlog.h"
#include "scanning/selecttreemodel.h"
#include "scanning/varconduit.h"
#include "sources/mailclients/mailrows.h"
#include "sources/mailclients/mboxemail.h"
#include "store/alldatabase.h"
#include "store/database.h"
#include "store/dbaccesslock.h"
#include "store/mail/mailmessage.h"
#include "store/mail/mimecodecs.h"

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

std::string TNetscapeEmailBodyExtractor::GetBodyText() {
  if (!message_) return {};
  SetEmailBody(*message_);
  return message_->Body;
}

bool TNetscapeEmailBodyExtractor::IsBodyHtml() { return message_ && message_->BodyIsHtml; }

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
  partIndex_ = f[4].empty() ? 0 : static_cast<int>(ToPosition(f[4]) - 1);
  SetState(1);
}

void TNetscapeAttachmentExtractor::Extract() {
  try {
    if (!searched_) {
      searched_ = true;
      message_ = ReadMozillaMessageAt(profileName_, folderName_, position_, parentUid_);
      if (!message_) {
        folder_ = FindNetscapeFolder(profileName_, folderName_);
        if (!folder_) {
          SetState(3);
          return;
        }
        message_ = std::make_unique<TEmailMessage>(true);
        return;
      }
    } else {
      bool found = false;
      if (!SearchFolder(*folder_, *message_, parentUid_, found)) {
        SetState(3);
        return;
      }
      if (!found) return;
    }
    TMailMessage2000* mime = message_->Message();
    if (mime->PartsChanged()) mime->IndexParts();
    if (partIndex_ < 0 || partIndex_ >= mime->Attachments().Count()) {
      SetState(3);
      return;
    }
    part_ = mime->Attachments().GetPart(partIndex_);
    target_ = UniqueTempPath(SafeMailFileName(GetAttachmentName(*message_, partIndex_)), false);
    if (target_.empty()) {
      SetState(3);
      return;
    }
    part_->BeginDecode();
    SetState(2);
  } catch (const std::exception& error) {
    LogEmailScan(error.what(), 1);
    SetState(3);
  }
}

void TNetscapeAttachmentExtractor::Close() {
  TScanClock& clock = ScanClock();
  const std::uint32_t started = clock.TickCount();
  bool done = false;
  while (!(done = part_->DecodeNextLine()) && clock.TickCount() - started < 50) {
  }
  if (!done) return;
  std::string bytes = part_->DecodedBody();
  if (Complemented()) ComplementStreamBytes(bytes);
  std::ofstream out(target_, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (out.flush()) SetResult(target_);
  message_.reset();
  folder_.reset();
  part_ = nullptr;
  SetState(3);
}

std::unique_ptr<TAttachmentExtractor> CreateNetscapeAttachmentExtractor(std::int32_t row, bool complemented) {
  return std::make_unique<TNetscapeAttachmentExtractor>(row, complemented);
}

// ---- wiring ----

void InstallNetscapeEmailSource() {
  TScanningLinks links = ScanningLinks();
  links.createScanners = [others = links.createScanners] {
    if (others) others();
    CreateNetscapeEmailScanner();
  };
  SetScanningLinks(links);
  SetBodyExtractorFactory(kMozillaClient, CreateNetscapeBodyExtractor);
  RegisterAttachmentExtractorFactory(kMozillaClient, CreateNetscapeAttachmentExtractor);
  RegisterAttachmentFileFactory(kMozillaClient, [](std::int32_t row, bool complemented, bool& isTemporary,
                                                   std::string& path) {
    std::unique_ptr<TAttachmentExtractor> extractor = CreateNetscapeAttachmentExtractor(row, complemented);
    extractor->RunToEnd();
    path = extractor->Result();
    isTemporary = !path.empty();
  });
}

}  // namespace ondo
