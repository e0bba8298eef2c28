#include "scanning/files/fileentry.h"

#include <unistd.h>

#include <algorithm>
#include <charconv>

#include "core/settings/buildidentity.h"
#include "core/text/numbers.h"
#include "core/settings/options.h"
#include "core/tempfiles.h"
#include "platform/folders.h"
#include "scanning/files/filechecks.h"
#include "scanning/files/filesourceservices.h"
#include "scanning/files/mounts.h"
#include "scanning/scanclock.h"
#include "scanning/scanlog.h"
#include "scanning/varconduit.h"
#include "store/alldatabase.h"
#include "store/database.h"
#include "store/datafolder.h"

namespace ondo {
namespace {

constexpr const char* kStatusOk = "OK";
constexpr const char* kStatusFolderText = "Folder is not marked for content indexing";
constexpr const char* kStatusExtensionText = "File extension is not selected for content indexing";
constexpr const char* kStatusNoViewerText = "Stellent is not available";
constexpr std::int64_t kItemWork = 1024;
// Every tenth new entry without content is added during the counting pass.
constexpr std::int64_t kCountingAddEvery = 10;

// The run's text-extraction client behind the file source's interface.
class TRunTextClient : public TFileTextClient {
 public:
  bool Enabled() override { return TextAccess() && TextAccess()->Enabled(); }
  void SetAbandonCallback(TTextAccess::AbandonCallback callback) override {
    if (TTextAccess* access = TextAccess()) access->SetAbandonCallback(kFileSourceRequester, std::move(callback));
  }
  void Claim() override {
    if (TTextAccess* access = TextAccess()) access->Claim(kFileSourceRequester);
  }
  void ProcessReply() override {
    if (TTextAccess* access = TextAccess()) access->ProcessReply();
  }
  bool IsBusy() override { return TextAccess() && TextAccess()->IsBusy(); }
  bool RequestText(const std::string& path, std::int32_t item, std::uint8_t mode,
                   TTextAccess::ContainerFilter containerFilter, TTextAccess::MemberCallback memberCallback,
                   TTextAccess::ErrorCallback errorCallback, bool useContentList) override {
    TTextAccess* access = TextAccess();
    return access && access->RequestText(kAllDatabaseIdValue, kFileSourceRequester, 7, path, item, mode,
                                         std::move(containerFilter), std::move(memberCallback),
                                         std::move(errorCallback), false, useContentList);
  }
  void CancelOwnRequest() override {
    TTextAccess* access = TextAccess();
    if (access && access->CurrentRequester() == kFileSourceRequester) access->CancelRequest();
  }
  std::string TakeLastNotTaken() override { return TextAccess() ? TextAccess()->TakeLastNotTaken() : std::string(); }
  std::int32_t DeliveriesOfCurrent() override { return TextAccess() ? TextAccess()->DeliveriesOfCurrent() : 0; }
  std::int32_t FilesCompleted() override { return TextAccess() ? TextAccess()->FilesCompleted() : 0; }
  std::int32_t Failures() override { return TextAccess() ? TextAccess()->Failures() : 0; }
  void ResetCounters() override {
    if (TTextAccess* access = TextAccess()) access->ResetCounters();
  }
};

std::unique_ptr<TFileSourceState>& StateInstance() {
  static std::unique_ptr<TFileSourceState> state = std::make_unique<TFileSourceState>();
  return state;
}

std::int64_t MaxContentSize() { return GetScannerVarConduit(false)->GetMaxContentIndexSize(); }

void BuildScopeFacts(TFileSourceState& s) {
  IScannerVarConduit conduit = GetScannerVarConduit(false);
  s.folders.clear();
  if (!conduit->IndexedFoldersMissing()) {
    for (int i = 0; i < conduit->IndexedFolderCount(); ++i) {
      s.folders.push_back({conduit->GetIndexedFolder(i), conduit->GetIndexedFolderState(i)});
    }
  }
  TScopeFacts& facts = s.facts;
  facts.folders = &s.folders;
  facts.recycleBinState = conduit->GetIndexRecycleBin();
  facts.productTempFolder = ProductTempFolder();
  facts.dataFolder = WithTrailingSlash(StoreDataFolder());
  facts.diskRoots.clear();
  for (const std::string& root : LocalDiskRoots()) facts.diskRoots.push_back(WithTrailingSlash(root));
  facts.isPublisherPath = [](const std::string& folder) { return IsPublisherPath(folder); };
  const std::string homeTrash = WithTrailingSlash(platform::JoinPath(platform::DataRoot(), "Trash"));
  const std::uint32_t uid = static_cast<std::uint32_t>(getuid());
  facts.isTrashPath = [homeTrash, uid](const std::string& folder) { return IsTrashFolder(folder, homeTrash, uid); };
  s.factsStale = false;
}

bool CheckAccess() { return Edition() == kEditionWorkgroupServer; }

// "%.0n" of the size limit: a whole number with thousands separators.
std::string TooLargeText(std::int64_t limit) {
  return "File exceeds maximum size (" + InsertThousandsSeparators(std::to_string(limit)) + " bytes)";
}

std::string StatusMessage(std::int32_t status) {
  switch (status) {
    case kStatusContent: return kStatusOk;
    case kStatusTooLarge: return TooLargeText(MaxContentSize());
    case kStatusFolderExcluded: return kStatusFolderText;
    case kStatusExtensionExcluded: return kStatusExtensionText;
    case kStatusNoViewer: return kStatusNoViewerText;
    default: return {};
  }
}

// In the counting pass, a file whose content is never indexed in its folder
// and that is not one of the files added during the pass only counts: its
// facts (a stat, the record) are left to the pass that adds it. False when
// the file is to be looked at in full (its status and size count).
bool SkipsCountedFile(const std::string& path) {
  TFileSourceState& s = FileSourceState();
  const TFolderScope scope = GetFolderScope(path, true);
  if (!scope.scanned) return false;
  const bool wanted =
      scope.contentMode != kContentNone && (scope.contentMode != kContentSelected || IsContentExtension(path));
  if (wanted || (s.plainCounted + 1) % kCountingAddEvery == 0) return false;
  ++s.plainCounted;
  s.workDone += kItemWork;
  return true;
}

// Adds the record; the new item number, or -1 when it was not taken.
std::int32_t AddRecord(TDatabase* database, bool textFollows, int& status) {
  status = 1;
  if (!database) return -1;
  Writer writer = database->GetWriter();
  if (!writer) return -1;
  TFileSourceState& s = FileSourceState();
  const std::int32_t before = database->ChangeCount();
  status = database->AddItem(writer, s.record, textFollows);
  if (status == 1) return -1;
  const std::int32_t item = database->LastAddedItem();
  s.folderItems.NoteAdded(*database, before, item, s.record.Path(), s.record);
  return item;
}

enum class TContentAvailability { kAvailable, kViewerPending, kUnavailable };
// Whether the content of a file can be extracted now: kViewerPending while
// the viewer is enabled but not usable yet; kUnavailable (the file is kept
// by name with status 10) without the viewer or the text client.
TContentAvailability ContentAvailability(TFileSourceState& s) {
  if (!ViewerEnabled()) return TContentAvailability::kUnavailable;
  if (!ViewerUsable()) return TContentAvailability::kViewerPending;
  return s.TextClient().Enabled() ? TContentAvailability::kAvailable : TContentAvailability::kUnavailable;
}

// The content status now of a stored item with these facts.
std::int32_t ContentStatusOfFacts(const TStoredItemFacts& facts) {
  TFolderScope scope;
  const bool isFile = facts.client == "Files" && !facts.path.empty() && facts.path.back() != '/';
  if (isFile) scope = GetFolderScope(facts.path, true);
  const bool selected = isFile && scope.contentMode == kContentSelected && IsContentExtension(facts.path);
  return CurrentContentStatus(facts, scope, selected, MaxContentSize());
}

// The stored facts of an item of `folder` (with "/"): from the folder's
// table when it holds them, else read into `read` (empty when the index
// refuses, which counts as a change).
const TFolderItem& StoredFacts(TDatabase& database, const std::string& folder, std::int32_t item, TFolderItem& read) {
  TFolderItems& table = FileSourceState().folderItems;
  if (table.Holds(database, folder)) {
    if (const TFolderItem* facts = table.Facts(item)) return *facts;
  }
  if (!ReadFolderItem(database, item, read)) read = TFolderItem();
  return read;
}

bool ParseUint32(const std::string& text, std::uint32_t& value) {
  const char* end = text.data() + text.size();
  auto [ptr, error] = std::from_chars(text.data(), end, value);
  return error == std::errc() && ptr == end && !text.empty();
}

}  // namespace

std::string WithTrailingSlash(std::string path) {
  if (path.empty() || path.back() != '/') path += '/';
  return path;
}

TFileTextClient& RunTextClient() {
  static TRunTextClient client;
  return client;
}

TFileSourceState& FileSourceState() { return *StateInstance(); }
void ResetFileSourceState() { StateInstance() = std::make_unique<TFileSourceState>(); }

TDatabase* FileDatabase() { return FindDatabase(kAllDatabaseIdValue); }

// ---- scope ----

TFolderScope GetFolderScope(const std::string& path, bool useCache) {
  TFileSourceState& s = FileSourceState();
  const std::string folder = FolderOfPath(path);
  if (useCache && !s.scopeStale && folder == s.scopeFolder) return s.scope;
  if (s.factsStale) BuildScopeFacts(s);
  s.scopeStale = false;
  s.scope = DecideFolderScope(folder, s.facts);
  s.scopeFolder = folder;
  return s.scope;
}

const TScopeFacts& CurrentScopeFacts() {
  TFileSourceState& s = FileSourceState();
  if (s.factsStale) BuildScopeFacts(s);
  return s.facts;
}

bool IsPrivatePath(const std::string& path) { return IsPrivateFolder(FolderOfPath(path), CurrentScopeFacts()); }

void InvalidateFolderScope() {
  TFileSourceState& s = FileSourceState();
  s.scopeStale = true;
  s.factsStale = true;
}

void RefreshMountRoots() {
  TFileSourceState& s = FileSourceState();
  s.mountRoots.clear();
  for (const TMountEntry& mount : CurrentMounts()) {
    if (mount.kind != TMountKind::Other) s.mountRoots.push_back(WithTrailingSlash(mount.mountPoint));
  }
  std::sort(s.mountRoots.begin(), s.mountRoots.end());
}

bool IsMountRoot(const std::string& folder) {
  TFileSourceState& s = FileSourceState();
  if (s.mountRoots.empty()) RefreshMountRoots();
  return folder == "/" || std::binary_search(s.mountRoots.begin(), s.mountRoots.end(), folder);
}

// ---- one path ----

void SplitWalkPath(const std::string& path, std::string& folder, std::string& name, bool& isFolder) {
  isFolder = !path.empty() && path.back() == '/';
  if (isFolder) {
    folder = path;
    if (IsMountRoot(path)) {
      name = kRootItemName;
    } else {
      const std::string bare = WithoutTrailingSlash(path);
      name = bare.substr(bare.rfind('/') + 1);
    }
    return;
  }
  const std::size_t slash = path.rfind('/');
  folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  name = slash == std::string::npos ? path : path.substr(slash + 1);
}

int ProcessWalkPath(const std::string& path, std::int32_t item) {
  std::string folder, name;
  bool isFolder = false;
  SplitWalkPath(path, folder, name, isFolder);
  std::int32_t newItem = -1;
  if (FileSourceState().counting) return IndexFileEntry(folder, name, isFolder, newItem);
  if (item < 0) item = FindFileItem(folder, name, isFolder);
  const int result = IndexFileEntry(folder, name, isFolder, newItem);
  if (result != kEntryNotTaken && result != kEntryDeferred && item >= 0) DeleteFileItem(item);
  return result;
}

int IndexFileEntry(const std::string& folder, const std::string& name, bool isFolder, std::int32_t& newItem) {
  TFileSourceState& s = FileSourceState();
  newItem = -1;
  if (folder.empty() || name.empty()) return kEntrySkipped;
  const std::string path = isFolder ? folder : folder + name;
  if (!FitsFilePath(path)) return kEntrySkipped;
  if (s.counting && !isFolder && SkipsCountedFile(path)) return kEntryDeferred;
  TDirectoryEntry entry;
  if (!ReadDirectoryEntry(WithoutTrailingSlash(path), entry) || entry.isFolder != isFolder) return kEntryNotFound;
  const TFolderScope scope = GetFolderScope(path, true);
  if (!scope.scanned) return kEntrySkipped;
  TFileRecord& record = s.record;
  record.Clear();
  if (isFolder && !record.FillFolder(WithoutTrailingSlash(path))) return kEntrySkipped;
  if (CheckAccess()) record.FillAcl(path);
  std::string flags = "000";
  std::int32_t status = kStatusFolder;
  if (isFolder) {
    flags[2] = '1';
  } else {
    record.FillFile(entry);
    const bool selected = scope.contentMode == kContentSelected ? IsContentExtension(path) : true;
    status = FileContentStatus(scope.contentMode, selected, entry.size, MaxContentSize());
  }
  const std::int64_t size = static_cast<std::int64_t>(entry.size);
  if (s.counting) {
    if (status == kStatusContent) {
      s.workDone += size + kItemWork;
      return kEntryDeferred;
    }
    ++s.plainCounted;
    if (s.plainCounted % kCountingAddEvery != 0 || FindFileItem(folder, name, isFolder) >= 0) {
      s.workDone += kItemWork;
      return kEntryDeferred;
    }
  }
  if (status == kStatusContent) {
    switch (ContentAvailability(s)) {
      case TContentAvailability::kViewerPending: s.viewerNeeded = true; return kEntryDeferred;
      case TContentAvailability::kUnavailable: status = kStatusNoViewer; break;
      case TContentAvailability::kAvailable: break;
    }
  }
  const bool content = status == kStatusContent;
  if (content) flags[1] = '1';
  record.SetPath(folder);
  record.SetName(name);
  record.SetUid(FileItemUid(folder, name));
  record.SetFlags(flags);
  record.SetTextFollows(content);
  record.SetContentStatus(status);
  record.SetStatusMessage(isFolder ? std::string() : StatusMessage(status));
  int added = 1;
  newItem = AddRecord(FileDatabase(), content, added);
  if (content && added != 1) {
    s.contentRequestPath = path;
    s.TextClient().RequestText(
        path, newItem, IsIndexAsTextFile(path) ? 0 : 1, [](const std::string& top) { return IsArchiveFile(top); },
        [](const std::string& member, std::uint32_t bytes, bool indexable, TDateTime date, std::int32_t& item) {
          return OnArchiveMember(member, bytes, indexable, item, date);
        },
        [](std::int32_t item, std::uint32_t code, const std::string& text) { OnFileTextError(item, code, text); },
        scope.contentMode != kContentAll);
  }
  if (added == 1) return kEntryNotTaken;
  if (!s.counting) s.workDone += content ? size + kItemWork : kItemWork;
  return kEntryAdded;
}

// ---- re-indexing and status ----

bool NeedsIndexing(const std::string& folder, const std::string& name, bool isFolder, const TDirectoryEntry* entry,
                   std::int32_t& item) {
  const std::string path = isFolder ? folder : folder + name;
  if (item < 0) item = isFolder ? FindItemForPath(path) : FindFileItem(folder, name, false);
  if (item < 0) return true;
  TDirectoryEntry read;
  if (!entry) {
    if (!ReadDirectoryEntry(WithoutTrailingSlash(path), read)) return false;
    entry = &read;
  }
  TDatabase* database = FileDatabase();
  if (!database) return true;
  TFolderItem readFacts;
  const TFolderItem& stored = StoredFacts(*database, WithTrailingSlash(folder), item, readFacts);
  TReindexFacts facts;
  facts.isFolder = isFolder;
  facts.changed = EntryDiffersFromItem(*entry, stored.date, stored.size);
  if (!isFolder && !facts.changed) {
    TStoredItemFacts now;
    now.client = stored.client;
    now.flags = stored.flags;
    now.path = path;
    now.size = static_cast<std::int64_t>(entry->size);
    facts.contentStatusNow = ContentStatusOfFacts(now);
    facts.keptWithoutViewer = facts.contentStatusNow == kStatusNotYetIndexed &&
                              stored.status == std::to_string(kStatusNoViewer) &&
                              ContentAvailability(FileSourceState()) == TContentAvailability::kUnavailable;
    facts.checkAccess = CheckAccess();
    if (facts.checkAccess && !NeedsReindexing(facts)) facts.accessUnchanged = AclUnchanged(path, item);
  }
  return NeedsReindexing(facts);
}

std::int32_t ComputeContentStatus(std::int32_t item, const std::string* path, const TDirectoryEntry* entry) {
  TDatabase* database = FileDatabase();
  if (!database || item < 0) return kStatusNotAFile;
  TStoredItemFacts facts;
  facts.client = database->GetFieldText(8, item);
  facts.flags = database->GetFieldText(11, item);
  if (path) {
    facts.path = *path;
  } else {
    facts.path = database->GetFieldText(3, item);
    if (facts.flags.size() < 3 || facts.flags[2] == '0') facts.path += database->GetFieldText(2, item);
  }
  if (entry) {
    facts.size = static_cast<std::int64_t>(entry->size);
  } else if (std::int64_t size = 0; TextToInt64(database->GetFieldText(5, item), size)) {
    facts.size = size;
  }
  return ContentStatusOfFacts(facts);
}

// ---- finding and deleting ----

std::int32_t FindFileItem(const std::string& folder, const std::string& name, bool isFolder) {
  TDatabase* database = FileDatabase();
  if (!database) return -1;
  const bool slashed = !folder.empty() && folder.back() == '/';
  const std::string added = slashed ? std::string() : folder + '/';
  const std::string& path = slashed ? folder : added;
  TFolderItems& table = FileSourceState().folderItems;
  if (table.Holds(*database, path)) {
    // A name the folder does not hold needs no uid (the usual case of a
    // new file).
    if (!table.HoldsName(name)) return -1;
    const TFolderItem* facts = table.Find(std::to_string(FileItemUid(path, name)), name, isFolder);
    return facts ? facts->item : -1;
  }
  const std::string uid = std::to_string(FileItemUid(path, name));
  database->SetLookupField(68);
  std::shared_ptr<IItemResults> found = database->FindByField(1, uid, 68);
  std::shared_ptr<IItemList> list = found ? found->Sort(nullptr) : nullptr;
  if (!list) return -1;
  for (std::int32_t i = 0; i < list->Count(); ++i) {
    const std::int32_t item = list->ItemAt(i);
    if (database->GetFieldText(2, item) != name || database->GetFieldText(3, item) != path) continue;
    const std::string flags = database->GetFieldText(11, item);
    if ((flags.size() >= 3 && flags[2] == '1') == isFolder) return item;
  }
  return -1;
}

std::int32_t FindItemForPath(const std::string& path) {
  std::string folder, name;
  bool isFolder = false;
  SplitWalkPath(path, folder, name, isFolder);
  return FindFileItem(folder, name, isFolder);
}

void DeleteFileItem(std::int32_t item) {
  TDatabase* database = FileDatabase();
  if (!database || item < 0 || database->IsItemDeleted(item)) return;
  if (Writer writer = database->GetWriter()) {
    const std::int32_t before = database->ChangeCount();
    database->DeleteItem(writer, item);
    FileSourceState().folderItems.NoteDeleted(*database, before, item);
  } else {
    database->QueueDeletion(item);
  }
}

std::vector<std::int32_t> ItemsUnderFolder(TDatabase& database, const std::string& path) {
  database.SetLookupField(3);
  std::shared_ptr<IItemResults> found = database.FindByField(kFindPrefix, WithTrailingSlash(path), 3);
  std::shared_ptr<IItemList> list = found ? found->Sort(nullptr) : nullptr;
  return ItemsOf(list.get());
}

void MarkItemsUnderSeen(const std::string& path) {
  TDatabase* database = FileDatabase();
  if (!database) return;
  for (const std::int32_t item : ItemsUnderFolder(*database, path)) database->MarkSeen(item);
  const std::int32_t own = FindItemForPath(path);
  if (own >= 0) database->MarkSeen(own);
}

// ---- text extraction ----

void OnFileTextError(std::int32_t item, std::uint32_t code, const std::string& message) {
  TFileSourceState& s = FileSourceState();
  s.pendingFailedItem = item;
  s.pendingFailedMessage = message;
  LogUsage("Filescan: Buffer " + std::to_string(s.TextClient().DeliveriesOfCurrent()) +
           ": Content indexer reports error " + std::to_string(code));
}

void FinishPendingFileText() {
  TFileSourceState& s = FileSourceState();
  if (s.pendingFailedItem < 0) return;
  TDatabase* database = FileDatabase();
  if (!database) return;
  Writer writer = database->GetWriter();
  if (!writer) return;
  const std::int32_t old = s.pendingFailedItem;
  if (database->IsItemDeleted(old)) {
    s.pendingFailedItem = -1;
    s.pendingFailedMessage.clear();
    return;
  }
  std::string type = database->GetFieldText(1, old);
  if (type.starts_with("File (") && type.size() >= 7 && type.back() == ')') type = type.substr(6, type.size() - 7);
  double date = 0;
  const bool dated = TextToNumber(database->GetFieldText(4, old), date);
  std::int64_t size = 0;
  if (!TextToInt64(database->GetFieldText(5, old), size) || size < 0) size = 0;
  const std::string path = database->GetFieldText(3, old);
  const std::string name = database->GetFieldText(2, old);
  std::uint32_t uid = 0;
  if (!ParseUint32(database->GetFieldText(68, old), uid)) uid = FileItemUid(path, name);
  std::string flags = database->GetFieldText(11, old);
  if (flags.size() < 3) flags.append(3 - flags.size(), '0');
  flags[0] = '1';
  flags[1] = '0';
  TFileRecord& record = s.record;
  record.Clear();
  record.SetPath(path);
  record.SetName(name);
  record.SetUid(uid);
  record.SetFlags(flags);
  record.SetTextFollows(false);
  record.SetContentStatus(kStatusFailed);
  record.SetStatusMessage(s.pendingFailedMessage);
  record.SetTypeName(type);
  record.SetSize(static_cast<std::uint64_t>(size));
  record.SetModified(dated ? date : ScanNow());
  if (database->AddItem(writer, record, false) == 1) return;
  database->DeleteItem(writer, old);
  s.pendingFailedItem = -1;
  s.pendingFailedMessage.clear();
}

std::string ArchiveMemberPath(const std::string& archivePath, const std::string& memberPath) {
  const std::string top = WithoutTrailingSlash(archivePath) + "/";
  if (archivePath.empty() || !memberPath.starts_with(top)) return {};
  std::string result = top;
  std::size_t at = top.size();
  bool any = false;
  while (at <= memberPath.size()) {
    std::size_t slash = memberPath.find('/', at);
    if (slash == std::string::npos) slash = memberPath.size();
    const std::string part = memberPath.substr(at, slash - at);
    at = slash + 1;
    if (part.empty() || part == ".") continue;
    if (part == "..") return {};
    if (any) result += '/';
    result += part;
    any = true;
  }
  if (!any || memberPath.back() == '/') return {};
  return result;
}

bool OnArchiveMember(const std::string& memberPath, std::uint32_t size, bool selected, std::int32_t& newItem,
                     TDateTime date) {
  TFileSourceState& s = FileSourceState();
  newItem = -1;
  if (!s.archiveMembersAccepted) return true;
  const std::string member = ArchiveMemberPath(s.contentRequestPath, memberPath);
  if (member.empty() || !FitsFilePath(member)) return true;
  TDatabase* database = FileDatabase();
  if (!database || !database->GetWriter()) return false;
  const std::size_t slash = member.rfind('/');
  const std::string folder = member.substr(0, slash + 1);
  const std::string name = member.substr(slash + 1);
  TFileRecord& record = s.record;
  record.Clear();
  record.SetFlags(selected ? "010" : "000");
  record.SetPath(folder);
  record.SetName(name);
  record.SetUid(FileItemUid(folder, name));
  record.SetTextFollows(true);
  record.SetSize(size);
  record.SetModified(date);
  record.SetTypeName(GetFileTypeName(member, false));
  record.SetContentStatus(selected ? kStatusContent : kStatusExtensionExcluded);
  record.SetStatusMessage(selected ? kStatusOk : kStatusExtensionText);
  int added = 1;
  newItem = AddRecord(database, true, added);
  return added != 1;
}

// ---- the walker's hooks ----

TFolderWalkContext FileWalkContext() {
  TFileSourceState& s = FileSourceState();
  TFolderWalkContext context;
  context.stack = &s.stack;
  context.entriesSeen = &s.entriesSeen;
  context.needsIndexing = [](const std::string& folder, const std::string& name, const TDirectoryEntry* entry,
                             std::int32_t& item) {
    // The folder's items are read once for all its files.
    TFolderItems& table = FileSourceState().folderItems;
    if (TDatabase* database = FileDatabase(); database && !table.Holds(*database, folder)) {
      table.Load(*database, folder);
    }
    return NeedsIndexing(folder, name, false, entry, item);
  };
  context.markSeen = [](std::int32_t item) {
    if (TDatabase* database = FileDatabase()) database->MarkSeen(item);
  };
  context.markItemsUnderSeen = [](const std::string& path) { MarkItemsUnderSeen(path); };
  context.isArchive = [](const std::string& path) { return IsArchiveFile(path); };
  return context;
}

}  // namespace ondo
