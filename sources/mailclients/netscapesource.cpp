#include "sources/mailclients/netscapesource.h"

#include <fstream>

#include "core/tempfiles.h"
#include "scanning/scanclock.h"
#include "scanning/scannerevents.h"
#include "scanning/scanlinks.h"
#include "scanning/scanlog.h"
#include "scanning/selecttreemodel.h"
#include "scanning/varconduit.h"
#include "sources/mailclients/mboxemail.h"
#include "store/alldatabase.h"
#include "store/database.h"
#include "store/dbaccesslock.h"
#include "store/mail/mailmessage.h"
#include "store/mail/mimecodecs.h"

namespace ondo {

namespace {

TNetscapeEmailScanner* g_scanner = nullptr;

// Fields of a row of the All database (empty texts without it).
std::vector<std::string> RowFields(std::int32_t row, const std::vector<std::int32_t>& fields, bool& loaded) {
  TDBAccessGuard guard;
  TDatabase* all = FindDatabase(kAllDatabaseIdValue);
  loaded = all != nullptr;
  std::vector<std::string> texts;
  for (const std::int32_t field : fields) texts.push_back(all ? all->GetFieldText(field, row) : std::string());
  return texts;
}

std::uint32_t ToUid(const std::string& text) {
  try {
    return static_cast<std::uint32_t>(std::stoul(text));
  } catch (const std::exception&) {
    return 0;
  }
}

std::int64_t ToPosition(const std::string& text) {
  try {
    return std::stoll(text);
  } catch (const std::exception&) {
    return -1;
  }
}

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

std::vector<std::string> MozillaExcludedFolders() {
  try {
    std::vector<std::string> list =
        GetScannerVarConduit(false)->GetFolderList(false, kAllDatabaseIdValue, kMozillaEmailKind, false);
    std::sort(list.begin(), list.end());
    return list;
  } catch (const std::exception&) {
    return {};  // no scan state for the source yet
  }
}

// ---- the scanner ----

TNetscapeEmailScanner::TNetscapeEmailScanner() : TEmailScanner(kMozillaEmailKind) {}

TNetscapeEmailScanner::~TNetscapeEmailScanner() = default;

void TNetscapeEmailScanner::OnScanStart() {
  walker_.reset();
  TEmailScanner::OnScanStart();
}

void TNetscapeEmailScanner::OnScanIdle(bool& idle) {
  if (!walker_) {
    LogEmailScan(std::string(50, '*'), 1);
    LogEmailScan("Starting Incremental Netscape Scan", 1);
    walker_ = std::make_unique<TIncrementalNetscape>(GetProgress(), *this);
    walker_->Begin();
    idle = false;
    BeginFullScan(walker_->Active());
    return;
  }
  idle = false;
  TScanClock& clock = ScanClock();
  const std::uint32_t started = clock.TickCount();
  do {
    if (walker_->PrecheckStep()) continue;
    if (walker_->Step()) {
      EndFullScan();  // stops the scan: the walker is freed
      return;
    }
    if (walker_->MessagePending()) return;
  } while (walker_ && clock.TickCount() - started < kStepMs);
}

void TNetscapeEmailScanner::OnScanStop() {
  walker_.reset();
  LogEmailScan("Done Incrementally Scanning Netscape", 1);
  FlushEmailFolderScanTimes();
  ScanStopped();
}

void TNetscapeEmailScanner::OnViewerAvailable() {
  if (walker_ && walker_->AttachmentsPending()) Rescan(false);
}

bool TNetscapeEmailScanner::IsClientInstalled() {
  for (const TMBoxFolder& row : DiscoverFolders(false))
    if (!row.ProfileName.empty()) return true;
  return false;
}

void TNetscapeEmailScanner::FillFolderSelection(QObject* form, std::string& text) {
  text.clear();
  LogEmailScan("Enumerating Netscape folders for folder selection dialog...", 1);
  TSelectTreeModel* model = form ? form->findChild<TSelectTreeModel*>() : nullptr;
  if (!model) return;
  FillSelectTreeModel(*model, FillFolderTree(DiscoverFolders(true), MozillaExcludedFolders()));
}

void FillSelectTreeModel(TSelectTreeModel& model, const std::vector<TFolderTreeNode>& nodes) {
  std::vector<int> made;
  made.reserve(nodes.size());
  for (const TFolderTreeNode& node : nodes) {
    const int parent = node.Parent >= 0 && static_cast<std::size_t>(node.Parent) < made.size()
                           ? made[static_cast<std::size_t>(node.Parent)]
                           : -1;
    const int state = node.StateImage == 1 ? kSelectUnchecked : kSelectChecked;
    made.push_back(model.AddNode(parent, node.Caption, state, TSelectTreeData{node.Key, 0, "", false, false}));
  }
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
