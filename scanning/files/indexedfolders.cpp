/*
 * Loads, saves and queries the list of folders that have an indexing setting of their own. A
 * missing list is filled from the settings, else from the older list files, else with default
 * exclusions. Loading and migrating end in SortIndexedFolders, which also rebuilds the parent
 * indexes that the hierarchy queries read out of the state words. Those indexes are positions in
 * the list, so they hold only until entries are added, deleted or moved. The settings get just the
 * state of a folder, never its position.
 */
#include "scanning/files/indexedfolders.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "core/settings/adminini.h"
#include "platform/folders.h"
#include "scanning/files/filesourceservices.h"
#include "scanning/files/mounts.h"
#include "store/datafolder.h"

namespace ondo {
namespace {

// Guards the queries by index: the list must exist before its count is asked for, and an index out
// of range, such as the -1 for "no parent", counts as missing too.
bool ListMissing(const TScannerVarConduitWrapper& view, int i) {
  return view.IndexedFoldersMissing() || i < 0 || i >= view.IndexedFolderCount();
}

// Adds the numbered entries of one section, up to the first empty name.
void ReadFolderSection(TAdminIni& ini, TScannerVarConduitWrapper& view, const std::string& section, bool admin) {
  for (int n = 0;; ++n) {
    const std::string name = ini.AdminReadString(section, IndexedKeyName(n, "Name"), "", admin);
    // The numbering must have no gaps: an empty name at 2 ends the reading after entries 0 and 1,
    // even if an entry 3 exists.
    if (name.empty()) break;
    const std::uint32_t state =
        FolderStateFromIni(ini.AdminReadInteger(section, IndexedKeyName(n, "State"), 0, admin));
    // The mask keeps higher bits of a stored number out of the parent index: 19 (0x13) enters the
    // list as state 3.
    view.AddIndexedFolder(NormalizeFolderPath(name), state & kFolderStateBits);
  }
}

void WriteFolderEntry(TAdminIni& ini, const std::string& section, int n, const std::string& name,
                      std::int32_t state) {
  ini.AdminWriteString(section, IndexedKeyName(n, "Name"), name, true);
  ini.AdminWriteInteger(section, IndexedKeyName(n, "State"), state, true);
}

// The state words of the older list: 32-bit little-endian words in order.
std::vector<std::uint32_t> ReadLegacyStates(const std::string& fileName) {
  std::ifstream in(fileName, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::uint32_t> words;
  // A rest of fewer than four bytes is dropped, so 10 bytes give two words; a file that cannot be
  // opened gives none.
  for (std::size_t at = 0; at + 4 <= bytes.size(); at += 4) {
    std::uint32_t word = 0;
    // Starts at the highest byte, so 03 00 00 00 becomes 3. Without the unsigned cast a byte above
    // 0x7F could be sign-extended over the bits above it.
    for (int b = 3; b >= 0; --b) word = (word << 8) | static_cast<unsigned char>(bytes[at + b]);
    words.push_back(word);
  }
  return words;
}

}  // namespace

std::string ParentFolder(const std::string& path) {
  if (path.size() < 2) return {};
  // Starts before the trailing slash, which would otherwise be the one found: for "/a/b/" (size 5)
  // the search begins at index 3, finds the slash at 2 and gives "/a/".
  const std::size_t slash = path.rfind('/', path.size() - 2);
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::int32_t FolderStateToIni(std::uint32_t state) {
  // Compares the whole word, so the hierarchy bits must be masked off before the call, as
  // SaveIndexedFolders does.
  return static_cast<std::int32_t>(state == kFolderEverything ? kFolderStoredAll : state);
}

std::uint32_t FolderStateFromIni(std::int32_t value) {
  return value == static_cast<std::int32_t>(kFolderStoredAll) ? kFolderEverything : static_cast<std::uint32_t>(value);
}

std::string FolderPathForIni(const std::string& path) {
  std::string stored = path;
  while (stored.size() > 1 && stored.back() == '/') stored.pop_back();
  return stored;
}

std::string NormalizeFolderPath(const std::string& path) {
  if (path.empty() || path.back() == '/') return path;
  return path + "/";
}

// The root "/" is too short to pass the size test, so it is filed as local whatever is mounted
// there.
bool IsNetworkPath(const std::string& path) { return path.size() >= 2 && IsNetworkMountPath(path); }

bool LoadIndexedFolders(TScannerVarConduitWrapper& view) {
  if (view.IndexedFoldersMissing()) view.CreateIndexedFolders();
  view.ClearIndexedFolders();
  // Without a settings store the list stays empty and the result is false, which sends
  // MigrateLegacyFolderList on to the older files.
  if (TAdminIni* ini = StateIni()) {
    ReadFolderSection(*ini, view, kLocalFoldersSection, true);
    if (AdminOptionBool("Options", "StrictMode", false)) ReadFolderSection(*ini, view, kLocalFoldersSection, false);
    ReadFolderSection(*ini, view, kNetworkFoldersSection, true);
  }
  SortIndexedFolders(view);
  return view.IndexedFolderCount() > 0;
}

bool MigrateLegacyFolderList(TScannerVarConduitWrapper& view) {
  if (LoadIndexedFolders(view)) {
    SortIndexedFolders(view);
    return true;
  }
  const std::string folder = StoreDataFolder();
  const std::string listFile = platform::JoinPath(folder, kLegacyFolderListFile);
  const std::string stateFile = platform::JoinPath(folder, kLegacyFolderStateFile);
  std::error_code error;
  if (!std::filesystem::is_regular_file(listFile, error) || !std::filesystem::is_regular_file(stateFile, error)) {
    return false;
  }
  view.ClearIndexedFolders();
  if (!view.LoadIndexedFolderFile(listFile)) return false;
  const std::vector<std::uint32_t> words = ReadLegacyStates(stateFile);
  for (int i = 0; i < view.IndexedFolderCount(); ++i) {
    // Words belong to paths by position, so the states are set before the list is sorted here. A
    // missing or zero word becomes kFolderSelected: with three paths and an 8-byte state file, the
    // third path gets state 3.
    const std::uint32_t word = static_cast<std::size_t>(i) < words.size() ? words[i] : 0;
    view.SetIndexedFolderState(i, word == 0 ? kFolderSelected : word);
  }
  SaveIndexedFolders(view);
  SortIndexedFolders(view);
  return true;
}

void EnsureIndexedFolders(TScannerVarConduitWrapper& view) {
  if (!view.IndexedFoldersMissing()) return;
  view.CreateIndexedFolders();
  // An empty list in the settings counts as no list, so it also leads to the older files and then
  // to the defaults.
  if (MigrateLegacyFolderList(view)) return;
  for (const auto& folder : DefaultExcludedFolders()) view.AddIndexedFolder(NormalizeFolderPath(folder), kFolderNothing);
  SortIndexedFolders(view);
}

void SaveIndexedFolders(TScannerVarConduitWrapper& view) {
  TAdminIni* ini = StateIni();
  if (!ini) return;
  // Erased first, since a shorter list would otherwise leave old entries with higher numbers
  // behind it.
  ini->AdminEraseSection(kLocalFoldersSection, true);
  ini->AdminEraseSection(kNetworkFoldersSection, true);
  // Each section counts for itself, which keeps its numbers free of the gaps that would end a
  // later reading early.
  int local = 0;
  int network = 0;
  if (!view.IndexedFoldersMissing()) {
    for (int i = 0; i < view.IndexedFolderCount(); ++i) {
      const std::string path = view.GetIndexedFolder(i);
      const bool onNetwork = IsNetworkPath(path);
      WriteFolderEntry(*ini, onNetwork ? kNetworkFoldersSection : kLocalFoldersSection, onNetwork ? network++ : local++,
                       FolderPathForIni(path), FolderStateToIni(view.GetIndexedFolderState(i) & kFolderStateBits));
    }
  }
  // A section without folders still gets an entry 0, whose empty name ReadFolderSection takes as
  // the end.
  if (local == 0) WriteFolderEntry(*ini, kLocalFoldersSection, 0, "", 0);
  if (network == 0) WriteFolderEntry(*ini, kNetworkFoldersSection, 0, "", 0);
}

void InitIndexedFolders() {
  IScannerVarConduit view = GetScannerVarConduit(true);
  EnsureIndexedFolders(*view);
  SaveIndexedFolders(*view);
}

void SortIndexedFolders(TScannerVarConduitWrapper& view) {
  if (view.IndexedFoldersMissing() || view.IndexedFolderCount() <= 1) return;
  view.SortIndexedFolders();
  // Repeated paths are neighbours after the sort. Going from the end, a deletion shifts only
  // entries that were already compared.
  for (int a = view.IndexedFolderCount() - 1; a >= 1; --a) {
    if (view.GetIndexedFolder(a) == view.GetIndexedFolder(a - 1)) view.DeleteIndexedFolder(a);
  }
  RebuildFolderHierarchy(view);
}

void RebuildFolderHierarchy(TScannerVarConduitWrapper& view) {
  if (view.IndexedFoldersMissing()) return;
  const int count = view.IndexedFolderCount();
  std::vector<std::uint32_t> words(count);
  // Old parent indexes and "listed below" bits are dropped here, because sorting and deleting may
  // have moved the entries they point to.
  for (int i = 0; i < count; ++i) words[i] = view.GetIndexedFolderState(i) & kFolderStateBits;
  for (int i = 0; i < count; ++i) {
    // Climbs until a listed folder is found. With "/", "/a/" and "/a/b/c/" in the list, entry 2
    // skips the unlisted "/a/b/" and meets "/a/" at p = 1; a state of 3 then becomes 3 | 2 << 5 =
    // 67, and entry 1 gets the 0x10 bit.
    for (std::string above = ParentFolder(view.GetIndexedFolder(i)); !above.empty(); above = ParentFolder(above)) {
      const auto [found, p] = view.FindIndexedFolder(above);
      if (!found) continue;
      words[i] |= static_cast<std::uint32_t>(p + 1) << kFolderParentShift;
      words[p] |= kFolderListedBelowBit;
      break;
    }
  }
  for (int i = 0; i < count; ++i) {
    if (view.GetIndexedFolderState(i) != words[i]) view.SetIndexedFolderState(i, words[i]);
  }
}

std::uint32_t FolderState(const TScannerVarConduitWrapper& view, int i) {
  return ListMissing(view, i) ? 0 : view.GetIndexedFolderState(i) & kFolderStateBits;
}

bool FolderHasListedDescendant(const TScannerVarConduitWrapper& view, int i) {
  return !ListMissing(view, i) && (view.GetIndexedFolderState(i) & kFolderListedBelowBit) != 0;
}

int FolderParentIndex(const TScannerVarConduitWrapper& view, int i) {
  // Zero upper bits mean no parent, which is why the index is stored plus 1: 67 >> 5 is 2 and
  // gives index 1, while a bare 3 gives -1.
  return ListMissing(view, i) ? -1 : static_cast<int>(view.GetIndexedFolderState(i) >> kFolderParentShift) - 1;
}

int FolderRootIndex(const TScannerVarConduitWrapper& view, int i) {
  int root = -1;
  // Follows the parents up and keeps the last valid one: 2, 1, 0, -1 ends with root 0. The test
  // against root ends the loop if an entry names itself as parent.
  for (int p = FolderParentIndex(view, i); p >= 0 && p != root; p = FolderParentIndex(view, p)) root = p;
  return root;
}

bool AnyNetworkFolder(const TScannerVarConduitWrapper& view) {
  if (view.IndexedFoldersMissing()) return false;
  for (int i = 0; i < view.IndexedFolderCount(); ++i) {
    if (IsNetworkPath(view.GetIndexedFolder(i))) return true;
  }
  return false;
}

// The path must be in list form: "/a" does not match the entry "/a/".
bool IsListedFolder(const TScannerVarConduitWrapper& view, const std::string& path) {
  if (view.IndexedFoldersMissing()) return false;
  for (int i = 0; i < view.IndexedFolderCount(); ++i) {
    if (view.GetIndexedFolder(i) == path) return true;
  }
  return false;
}

std::vector<std::string> DefaultExcludedFolders() {
  std::vector<std::string> folders = {"/tmp",  "/var/tmp", "/usr", "/etc", "/var", "/boot", "/opt", "/bin",
                                      "/sbin", "/proc",    "/sys", "/dev", "/run", "/snap"};
  std::error_code error;
  std::vector<std::string> libraries;
  // Adds the top-level directories whose names begin with "lib", such as /lib64. An error while
  // listing ends the loop and keeps those found so far; the separate kindError lets one failed
  // look pass without ending it.
  for (std::filesystem::directory_iterator it("/", error), end; !error && it != end; it.increment(error)) {
    const std::string name = it->path().filename().string();
    std::error_code kindError;
    if (name.rfind("lib", 0) == 0 && std::filesystem::is_directory(it->path(), kindError)) {
      libraries.push_back("/" + name);
    }
  }
  // The directory listing comes in no set order, so sorting gives the same result on each run.
  std::sort(libraries.begin(), libraries.end());
  folders.insert(folders.end(), libraries.begin(), libraries.end());
  folders.push_back(platform::JoinPath(platform::HomeFolder(), ".cache"));
  for (auto& folder : folders) folder = NormalizeFolderPath(folder);
  return folders;
}

}  // namespace ondo
