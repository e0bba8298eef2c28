/*
 * Reads a scanner's include and exclude folder lists and stores the selection made in the folder
 * tree. Reading prefers the numbered settings entries and turns to the list file only when there
 * are none, so saving erases those entries before it writes the files. A save also merges in old
 * entries of folders the tree did not show, then hands the same lists to the registered conduit.
 * That conduit pointer is the only state kept here between calls, and its lock is held for the
 * whole save.
 */
#include "store/folderlists.h"

#include <algorithm>
#include <fstream>

#include "core/settings/adminini.h"
#include "core/text/textfiles.h"
#include "platform/folders.h"
#include "store/alldatabase.h"
#include "store/database.h"
#include "store/datafolder.h"
#include "store/scannerkeys.h"

namespace ondo {

namespace {

constexpr int32_t kIncludeState = 1;
constexpr int32_t kExcludeState = 0;

// Null until a conduit is registered, so callers test the pointer before using it. It is not owned
// here and is never deleted.
TFolderListConduit*& Conduit() {
  static TFolderListConduit* conduit = nullptr;
  return conduit;
}

// The sort has to come first because std::unique drops only neighbouring duplicates: "b", "a", "b"
// becomes "a", "b".
void SortFolders(FolderList& folders) {
  std::sort(folders.begin(), folders.end());
  folders.erase(std::unique(folders.begin(), folders.end()), folders.end());
}

// None means the file could not be opened; a file that opens but holds no folder gives an empty
// list instead. The file is read as binary, so a "\r" left by CRLF line ends is cut off by hand,
// and blank lines are skipped.
std::optional<FolderList> ReadListFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  FolderList folders;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) folders.push_back(std::move(line));
  }
  SortFolders(folders);
  return folders;
}

// One pass over the settings entries collects those in the wanted state. The result is created at
// the first match, so a section whose entries all have the other state gives none, and the file is
// not consulted either.
std::optional<FolderList> ReadFolderList(int32_t databaseId, int32_t kind, int32_t wantedState) {
  std::optional<FolderList> folders;
  bool anyEntry = false;
  if (TAdminIni* ini = StateIni()) {
    const std::string section = FolderOptionsSection(databaseId, kind);
    for (int i = 0;; ++i) {
      const std::string nameKey = IndexedKeyName(i, "Name");
      const std::string stateKey = IndexedKeyName(i, "State");
      const std::string name = ini->AdminReadString(section, nameKey, "", true);
      const bool hasState = ini->AdminValueExists(section, stateKey, true);
      // Only an index with neither a name nor a state ends the list. Numbering must therefore have
      // no gaps: with entries 0, 1 and 3, entry 3 is never reached.
      if (name.empty() && !hasState) break;
      anyEntry = true;
      // An entry that has a name but no state counts as excluded.
      const int32_t state = hasState ? ini->AdminReadInteger(section, stateKey, kExcludeState, true) : kExcludeState;
      if (state != wantedState) continue;
      if (!folders) folders.emplace();
      folders->push_back(name);
    }
  }
  if (folders) SortFolders(*folders);
  // Also reached when there is no settings object at all, since no entry was seen then.
  if (!anyEntry) return ReadListFile(FolderListPath(databaseId, kind, wantedState == kIncludeState, false));
  return folders;
}

bool Contains(const FolderList& folders, const std::string& folder) {
  return std::find(folders.begin(), folders.end(), folder) != folders.end();
}

// Whether a rule's folder holds the entry (the entry begins with the folder
// and a separator).
bool CoveredBy(const std::string& entry, const FolderList& rules) {
  // The added "/" keeps the match on whole path elements: the rule "Inbox" covers "Inbox/Work" but
  // neither "Inbox2/Work" nor "Inbox" itself.
  return std::any_of(rules.begin(), rules.end(),
                     [&](const std::string& rule) { return entry.starts_with(rule + "/"); });
}

// Old entries of folders the tree did not show go back into `into` unless a
// rule of `against` covers them.
void KeepUnshown(const FolderList& old, const std::vector<const FolderList*>& shown, const FolderList& against,
                 FolderList& into) {
  for (const std::string& entry : old) {
    // A folder the tree did show is never restored from the old list, because its new check mark
    // or sub-folder mark decides.
    const bool wasShown = std::any_of(shown.begin(), shown.end(), [&](const FolderList* l) { return Contains(*l, entry); });
    if (!wasShown && !CoveredBy(entry, against)) into.push_back(entry);
  }
}

// Holds the conduit's lock for a scope, so that it is released on an exception too. With a null
// conduit it does nothing.
class ConduitGuard {
 public:
  explicit ConduitGuard(TFolderListConduit* conduit) : conduit_(conduit) {
    if (conduit_) conduit_->Lock();
  }
  ~ConduitGuard() {
    if (conduit_) conduit_->Unlock();
  }
  ConduitGuard(const ConduitGuard&) = delete;
  ConduitGuard& operator=(const ConduitGuard&) = delete;

 private:
  TFolderListConduit* conduit_;
};

// Keeps the first failure when several lists are saved in a row: a reason already in `error` is
// not overwritten, so the caller passes in an empty string.
bool SaveList(const FolderList& folders, const std::string& path, std::string* error) {
  if (ReplaceFileText(path, FolderListText(folders))) return true;
  if (error && error->empty()) *error = "Could not write " + path;
  return false;
}

}  // namespace

// The database's current name is part of the file name, so the lists are found again only under
// the same name. An id without a database leaves that part empty.
std::string FolderListPath(int32_t databaseId, int32_t kind, bool include, bool sub) {
  TDatabase* database = FindDatabase(databaseId);
  const std::string name = std::string(include ? "includefolder" : "excludefolder") + (sub ? "sub" : "") + "list-" +
                           (database ? database->GetName() : std::string()) + ScannerKindSettingsName(kind) + ".txt";
  return platform::JoinPath(StoreDataFolder(), name);
}

std::optional<FolderList> ReadIncludeFolders(int32_t databaseId, int32_t kind) {
  return ReadFolderList(databaseId, kind, kIncludeState);
}

std::optional<FolderList> ReadExcludeFolders(int32_t databaseId, int32_t kind) {
  return ReadFolderList(databaseId, kind, kExcludeState);
}

std::optional<FolderList> ReadIncludeSubFolders(int32_t databaseId, int32_t kind) {
  return ReadListFile(FolderListPath(databaseId, kind, true, true));
}

std::optional<FolderList> ReadExcludeSubFolders(int32_t databaseId, int32_t kind) {
  return ReadListFile(FolderListPath(databaseId, kind, false, true));
}

// Each folder, the last included, ends with "\n", which is the form ReadListFile takes apart
// again. An empty list gives an empty text.
std::string FolderListText(const FolderList& folders) {
  std::string text;
  for (const std::string& folder : folders) text += folder + "\n";
  return text;
}

void SetFolderListConduit(TFolderListConduit* conduit) { Conduit() = conduit; }

bool SaveFolderSelection(const std::vector<TFolderNode>& tree, int32_t databaseId, int32_t kind,
                         std::string* error) {
  TFolderListConduit* conduit = Conduit();
  ConduitGuard guard(conduit);
  const bool subLists = IsOutlookScannerKind(kind);
  TFolderLists old;
  // The old lists come from the conduit alone, not from the files. Without a conduit they stay
  // empty and no entry of an unshown folder is carried over.
  if (conduit && subLists) {
    old.include = conduit->GetFolderList(true, databaseId, kind, false);
    old.exclude = conduit->GetFolderList(false, databaseId, kind, false);
    old.includeSub = conduit->GetFolderList(true, databaseId, kind, true);
    old.excludeSub = conduit->GetFolderList(false, databaseId, kind, true);
  }
  // ReadFolderList does not look at the files while this section has any entry, so entries left
  // behind would hide the lists written below.
  if (TAdminIni* ini = StateIni()) ini->AdminEraseSection(FolderOptionsSection(databaseId, kind), true);

  TFolderLists lists;
  for (const TFolderNode& node : tree) {
    (node.checked ? lists.include : lists.exclude).push_back(node.folder);
    if (!subLists) continue;
    if (node.subFoldersIncluded) lists.includeSub.push_back(node.folder);
    if (node.subFoldersExcluded) lists.excludeSub.push_back(node.folder);
  }
  if (subLists) {
    // The comparison needs a copy, because the calls below append to `lists`. Otherwise an old
    // entry restored by one call would count as shown, or as a new rule, in the next.
    const TFolderLists shown = lists;
    const std::vector<const FolderList*> all = {&shown.include, &shown.exclude, &shown.includeSub, &shown.excludeSub};
    const std::vector<const FolderList*> main = {&shown.include, &shown.exclude};
    // If the tree showed "A" with its sub-folders excluded but not "A/B", an old include entry
    // "A/B" is dropped here, since the new rule on "A" covers it.
    KeepUnshown(old.includeSub, all, shown.excludeSub, lists.includeSub);
    KeepUnshown(old.excludeSub, all, shown.includeSub, lists.excludeSub);
    KeepUnshown(old.include, main, shown.excludeSub, lists.include);
    KeepUnshown(old.exclude, main, shown.includeSub, lists.exclude);
  }
  // Restored entries were appended at the end, so order and uniqueness are set up again before the
  // lists are written.
  for (FolderList* list : {&lists.include, &lists.exclude, &lists.includeSub, &lists.excludeSub}) SortFolders(*list);

  bool saved = SaveList(lists.include, FolderListPath(databaseId, kind, true, false), error);
  // SaveList stands before `&& saved` so that it runs even after an earlier failure; the other way
  // round, one failed file would keep the rest from being written.
  saved = SaveList(lists.exclude, FolderListPath(databaseId, kind, false, false), error) && saved;
  if (subLists) {
    saved = SaveList(lists.includeSub, FolderListPath(databaseId, kind, true, true), error) && saved;
    saved = SaveList(lists.excludeSub, FolderListPath(databaseId, kind, false, true), error) && saved;
  }
  // Done even when a file could not be written, so the scanner still gets the new selection.
  if (conduit) conduit->WriteFolderTexts(databaseId, kind, lists);
  return saved;
}

}  // namespace ondo
