#include "sources/mailclients/netscapesource.h"


#include "scanning/scanclock.h"
#include "scanning/scannerevents.h"
#include "scanning/scanlog.h"
#include "scanning/selecttreemodel.h"
#include "scanning/varconduit.h"
#include "sources/mailclients/mboxemail.h"
#include "store/alldatabase.h"
#include "store/database.h"
#include "store/dbaccesslock.h"
#include "store/mail/mailmessage.h"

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

TNetscapeEmailScanner::TNetscapeEmailScanner() : TWalkerEmailScanner(kMozillaEmailKind) {}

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
    if (!decoder_.Begin(*message_, partIndex_)) {
      SetState(3);
      return;
    }
    SetState(2);
  } catch (const std::exception& error) {
    LogEmailScan(error.what(), 1);
    SetState(3);
  }
}

void TNetscapeAttachmentExtractor::Close() {
  if (!decoder_.Step(Complemented())) return;
  SetResult(decoder_.Result());
  message_.reset();
  folder_.reset();
  SetState(3);
}

std::unique_ptr<TAttachmentExtractor> CreateNetscapeAttachmentExtractor(std::int32_t row, bool complemented) {
  return std::make_unique<TNetscapeAttachmentExtractor>(row, complemented);
}

// ---- wiring ----

void InstallNetscapeEmailSource() {
  InstallWalkerEmailSource(kMozillaClient, [] { CreateNetscapeEmailScanner(); }, CreateNetscapeBodyExtractor, CreateNetscapeAttachmentExtractor);
}

}  // namespace ondo
