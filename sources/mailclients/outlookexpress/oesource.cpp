#include "sources/mailclients/outlookexpress/oesource.h"

#include <algorithm>
#include <filesystem>
#include <unordered_map>
#include <unordered_set>

#include "core/queuedevents.h"
#include "scanning/scanclock.h"
#include "scanning/scanlog.h"
#include "scanning/selecttreemodel.h"
#include "scanning/varconduit.h"
#include "sources/mailclients/mailrows.h"
#include "sources/mailclients/mboxemail.h"
#include "store/alldatabase.h"
#include "store/database.h"
#include "store/dbaccesslock.h"
#include "store/mail/maildates.h"

namespace ondo {

namespace {

TOEEmailScanner* g_scanner = nullptr;
constexpr std::uint32_t kLoadStepMs = 50;
constexpr std::int32_t kDeletedItemsId = 5;

}  // namespace

std::string OEFolderKey(const TOEFolderInfo& folder) { return std::to_string(folder.FolderId) + "\\" + folder.Path; }

void OEMessageToItem(TEmailMessage& item, const TOEFolderInfo& folder, const TOEMessageInfo& record, int duplicate) {
  item.ClientName = kOEClient;
  item.FolderPath = folder.Path;
  item.FolderId = std::to_string(folder.FolderId);
  item.ReadState = (record.Flags & 0x80) ? "Read" : "Unread";
  item.From = std::string(record.Sender);
  item.Date = FileTimeToLocalDateTime(record.Received);
  item.SetSubject(record.Subject);
  item.Size = std::max<std::int64_t>(record.Size, 0);
  std::string key = std::string(record.MessageId) + GetEmailMatchKey(item);
  if (duplicate > 0) key += "#" + std::to_string(duplicate);
  item.SourceId = ComputeSourceId("", "", std::string(kOEClient) + " Email");
  item.Uid = ComputeEmailUid(item.ReadState, "", key, std::to_string(item.SourceId), item.FolderId, item.FolderPath,
                             "", 0);
}

std::unordered_set<std::string> ListedWithParents(const TOEFolderList& folders, const std::vector<std::string>& keys) {
  std::unordered_set<std::string> listed(keys.begin(), keys.end());
  std::unordered_multimap<std::int32_t, std::size_t> children;
  for (std::size_t i = 0; i < folders.size(); ++i)
    if (folders[i].ParentId != folders[i].FolderId) children.emplace(folders[i].ParentId, i);
  // Deepest first, so that a parent is judged after its children.
  std::vector<std::size_t> order(folders.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return folders[a].Level > folders[b].Level; });
  for (const std::size_t at : order) {
    const auto range = children.equal_range(folders[at].FolderId);
    if (range.first == range.second) continue;
    bool all = true;
    for (auto child = range.first; child != range.second && all; ++child)
      all = listed.count(OEFolderKey(folders[child->second])) > 0;
    if (all) listed.insert(OEFolderKey(folders[at]));
  }
  return listed;
}

void PruneFolders(TOEFolderList& folders, const std::vector<std::string>& selected) {
  const std::unordered_set<std::string> chosen = ListedWithParents(folders, selected);
  std::unordered_multimap<std::int32_t, std::size_t> children;
  for (std::size_t i = 0; i < folders.size(); ++i) children.emplace(folders[i].ParentId, i);
  std::vector<std::size_t> stack;
  for (std::size_t i = 0; i < folders.size(); ++i)
    if (folders[i].FolderId == kDeletedItemsId) stack.push_back(i);
  std::unordered_set<std::size_t> done;
  while (!stack.empty()) {
    const std::size_t at = stack.back();
    stack.pop_back();
    if (!done.insert(at).second) continue;
    TOEFolderInfo& folder = folders[at];
    if (chosen.count(OEFolderKey(folder))) continue;  // kept with everything below
    folder.FileName.clear();
    const auto range = children.equal_range(folder.FolderId);
    for (auto child = range.first; child != range.second; ++child) stack.push_back(child->second);
  }
  folders.erase(std::remove_if(folders.begin(), folders.end(),
                               [](const TOEFolderInfo& folder) { return folder.FileName.empty(); }),
                folders.end());
}

std::vector<std::string> OEExcludedFolders() { return ExcludedMailFolders(kOEEmailKind); }
std::vector<std::string> OESelectedFolders() { return SelectedMailFolders(kOEEmailKind); }

// ---- the folder items ----

TOEFolderItems::TOEFolderItems(const TOEFolderInfo& folder, const std::string& storeRoot, TOEWalkState* state)
    : folder_(folder), file_(folder.FileName, storeRoot), state_(state) {
  if (state_) state_->reading = this;
}

TOEFolderItems::~TOEFolderItems() {
  if (state_ && state_->reading == this) state_->reading = nullptr;
}

void TOEFolderItems::LoadStep() {
  TScanClock& clock = ScanClock();
  const std::uint32_t started = clock.TickCount();
  do {
    if (!file_.ReadMessagesStep(records_, pending_, started_)) {
      // A walk that stopped before its last node read the folder in part.
      failed_ = failed_ || file_.WalkFailed();
      if (state_ && file_.TooDeep()) state_->tooDeep = true;
      loading_ = false;
      return;
    }
  } while (!pending_.empty() && clock.TickCount() - started < kLoadStepMs);
  if (pending_.empty()) loading_ = false;
}

void TOEFolderItems::LoadAll() {
  while (loading_) LoadStep();
}

bool TOEFolderItems::ReadNextMessage(TEmailMessage& item) {
  item.Uid = 0;
  if (loading_) {
    LoadStep();
    return true;  // no message in a loading step
  }
  if (++index_ >= static_cast<std::int64_t>(records_.size())) return false;
  OEMessageToItem(item, folder_, records_[static_cast<std::size_t>(index_)]);
  return true;
}

const TOEMessageInfo* TOEFolderItems::Current() const {
  if (index_ < 0 || index_ >= static_cast<std::int64_t>(records_.size())) return nullptr;
  return &records_[static_cast<std::size_t>(index_)];
}

bool TOEFolderItems::LoadBody(TEmailMessage& item) {
  const TOEMessageInfo* record = Current();
  if (!record) return false;
  if (file_.ReadMessageBody(record->BodyOffset, item)) return true;
  LogEmailScan("oeFile.ReadMessage FAILED", 1);
  failed_ = true;
  return false;
}

bool TOEFolderItems::HasChanged() {
  TFolderStamp now;
  return !ReadFolderStamp(file_.FullName(), now) || !(now == file_.Stamp());
}

// ---- the walker ----

TIncrementalOE::TIncrementalOE(TScanProgress& progress, TProgressScanner& scanner)
    : TIncrementalMBox(progress, scanner), root_(GetStoreRoot()) {
  Message().ClientName = kOEClient;
}

TFolderList TIncrementalOE::GetFolderList() {
  TFolderList rows;
  folders_.clear();
  if (root_.empty()) return rows;
  TOEFile file("folders.dbx", root_);
  if (!file.IsOpen()) return rows;
  listRead_ = true;
  LogEmailScan("Enumerating OE Folders", 1);
  file.ReadFolders(folders_);
  state_.tooDeep = state_.tooDeep || file.TooDeep();
  all_ = folders_;
  PruneFolders(folders_, OESelectedFolders());
  LogEmailScan("Found " + std::to_string(folders_.size()) + " folders", 1);
  for (const TOEFolderInfo& folder : folders_)
    rows.AddFolder(root_ + folder.FileName, folder.Name, folder.Path, folder.Level, "");
  return rows;
}

std::vector<std::string> TIncrementalOE::GetExcludedFolders() {
  // The walker knows a row by "\" + Path (no profile).
  std::vector<std::string> keys;
  for (const std::string& key : ListedWithParents(all_, OEExcludedFolders())) {
    const std::size_t slash = key.find('\\');
    keys.push_back(slash == std::string::npos ? key : key.substr(slash));
  }
  std::sort(keys.begin(), keys.end());
  return keys;
}

std::unique_ptr<TMailFolder> TIncrementalOE::CreateFolder(const TMBoxFolder& row) {
  for (const TOEFolderInfo& folder : folders_) {
    if (folder.Path != row.FolderName || root_ + folder.FileName != row.FileName) continue;
    auto items = std::make_unique<TOEFolderItems>(folder, root_, &state_);
    if (!items->IsOpen()) return nullptr;
    return items;
  }
  return nullptr;
}

void TIncrementalOE::ExtractAttachments(TEmailMessage& item, bool& mustWait, std::string& names) {
  QueueMessageAttachments(item, mustWait, names);
}

void TIncrementalOE::RekeyDuplicate(TEmailMessage& item, std::int64_t /*size*/, int duplicate) {
  const TOEMessageInfo* record = state_.reading ? state_.reading->Current() : nullptr;
  if (!record) return;
  for (const TOEFolderInfo& folder : folders_)
    if (folder.Path == item.FolderPath && std::to_string(folder.FolderId) == item.FolderId) {
      OEMessageToItem(item, folder, *record, duplicate);
      return;
    }
}

// ---- the scanner ----

TOEEmailScanner::TOEEmailScanner() : TMBoxEmailScanner(kOEEmailKind, "OE") {}

TOEEmailScanner::~TOEEmailScanner() = default;

void TOEEmailScanner::OnScanStart() {
  noticeShown_ = false;
  TMBoxEmailScanner::OnScanStart();
}

std::unique_ptr<TIncrementalMBox> TOEEmailScanner::MakeWalker() {
  return std::make_unique<TIncrementalOE>(GetProgress(), *this);
}

void TOEEmailScanner::BeforeStep() {
  const TIncrementalOE* walker = Walker();
  if (!walker || !walker->TooDeep() || noticeShown_) return;
  noticeShown_ = true;
  PostQueuedEvent(kEventOEIndexTooDeep);
}

bool TOEEmailScanner::IsClientInstalled() {
  const std::string root = GetStoreRoot();
  std::error_code error;
  return !root.empty() && std::filesystem::is_directory(root, error);
}

void TOEEmailScanner::FillFolderSelection(QObject* form, std::string& text) {
  TSelectTreeModel* model = form ? form->findChild<TSelectTreeModel*>() : nullptr;
  if (!model) return;
  TOEFolderList folders = ReadAllFolders();
  if (folders.empty()) return;
  text.clear();
  std::sort(folders.begin(), folders.end(),
            [](const TOEFolderInfo& a, const TOEFolderInfo& b) { return a.Path < b.Path; });
  const std::unordered_set<std::string> excluded = ListedWithParents(folders, OEExcludedFolders());
  // What the scan leaves out unless selected shows unchecked.
  TOEFolderList kept = folders;
  PruneFolders(kept, OESelectedFolders());
  std::unordered_set<std::string> scanned;
  for (const TOEFolderInfo& folder : kept) scanned.insert(OEFolderKey(folder));
  std::vector<TFolderTreeNode> nodes;
  std::unordered_map<std::int32_t, int> nodeOf;
  // Parents before children: by level, then path.
  std::stable_sort(folders.begin(), folders.end(),
                   [](const TOEFolderInfo& a, const TOEFolderInfo& b) { return a.Level < b.Level; });
  for (const TOEFolderInfo& folder : folders) {
    if (folder.FolderId == 0 || folder.Name.empty()) continue;
    const auto parent = nodeOf.find(folder.ParentId);
    if (folder.Level > 0 && parent == nodeOf.end()) continue;
    const std::string key = OEFolderKey(folder);
    const bool off = excluded.count(key) || (!folder.FileName.empty() && !scanned.count(key));
    nodes.push_back({folder.Name, key, folder.Level > 0 ? parent->second : -1, off ? 1 : 2});
    nodeOf[folder.FolderId] = static_cast<int>(nodes.size()) - 1;
  }
  FillSelectTreeModel(*model, nodes);
}

TOEEmailScanner* CreateOEEmailScanner() {
  if (!g_scanner) g_scanner = new TOEEmailScanner();
  return g_scanner;
}

TOEEmailScanner* OEEmailScanner() { return g_scanner; }

void FreeOEEmailScanner() {
  delete g_scanner;
  g_scanner = nullptr;
}

// ---- look-ups ----

bool FindOEFolderByPath(const std::string& path, TOEFolderInfo& folder) {
  for (TOEFolderInfo& candidate : ReadAllFolders()) {
    if (candidate.Path != path) continue;
    folder = std::move(candidate);
    return true;
  }
  return false;
}

std::unique_ptr<TEmailMessage> FindOEMessage(std::uint32_t uid, const std::string& folderPath) {
  TOEFolderInfo folder;
  if (uid == 0 || folderPath.empty() || !FindOEFolderByPath(folderPath, folder) || folder.FileName.empty())
    return nullptr;
  TOEFolderItems items(folder, GetStoreRoot());
  if (!items.IsOpen()) return nullptr;
  items.LoadAll();
  auto item = std::make_unique<TEmailMessage>(true);
  std::unordered_map<std::uint32_t, int> copies;
  for (const TOEMessageInfo& record : items.Records()) {
    item->Clear();
    OEMessageToItem(*item, folder, record);
    // A further copy of a message carries its counter, as the scan gave it.
    const int copy = copies[item->Uid]++;
    if (copy > 0) OEMessageToItem(*item, folder, record, copy);
    if (item->Uid != uid) continue;
    if (!items.File().ReadMessageBody(record.BodyOffset, *item)) return nullptr;
    SetEmailBody(*item);
    item->ReadMimeHeaders();
    return item;
  }
  return nullptr;
}

// ---- the extractors ----

void TOEEmailBodyExtractor::Start() {
  bool loaded = false;
  const std::vector<std::string> f = RowFields(Row(), {10, 68}, loaded);
  if (!loaded) {
    SetState(kDone);
    return;
  }
  folderPath_ = f[0];
  uid_ = ToUid(f[1]);
  SetState(kLocate);
}

void TOEEmailBodyExtractor::Locate() {
  try {
    message_ = FindOEMessage(uid_, folderPath_);
  } catch (const std::exception& error) {
    LogEmailScan(error.what(), 1);
    message_.reset();
  }
  SetState(message_ ? kFound : kDone);
}

std::string TOEEmailBodyExtractor::GetBodyText() { return message_ ? message_->Body : std::string(); }

void TOEAttachmentExtractor::Open() {
  bool loaded = false;
  const std::vector<std::string> f = RowFields(Row(), {10, 69, 71}, loaded);
  if (!loaded) {
    SetState(3);
    return;
  }
  folderPath_ = f[0];
  parentUid_ = ToUid(f[1]);
  SetPartNumber(f[2]);
  SetState(1);
}

bool TOEAttachmentExtractor::FindMessage() {
  message_ = FindOEMessage(parentUid_, folderPath_);
  if (!message_) SetState(3);
  return message_ != nullptr;
}

std::unique_ptr<TEmailBodyExtractor> CreateOEBodyExtractor(std::int32_t row) {
  return std::make_unique<TOEEmailBodyExtractor>(row);
}

std::unique_ptr<TAttachmentExtractor> CreateOEAttachmentExtractor(std::int32_t row, bool complemented) {
  return std::make_unique<TOEAttachmentExtractor>(row, complemented);
}

// ---- wiring ----

void InstallOEEmailSource() {
  InstallMBoxEmailSource(kOEClient, [] { CreateOEEmailScanner(); }, CreateOEBodyExtractor, CreateOEAttachmentExtractor);
  SetEmailFileWriter("OE", [](std::int32_t row, const std::string& subject) {
    return WriteEmlFile(row, (subject.empty() ? std::string("msg") : subject) + ".eml", true);
  });
}

}  // namespace ondo
