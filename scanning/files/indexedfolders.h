#pragma once
// The indexed-folder list: the exceptions to the file source's default
// scope (every local disk, names and content). Each entry is a folder path
// with a trailing "/" (kept in its case; "/" itself is the root) and a state
// word:
//   bits 0-3  the state (TFolderIndexState)
//   bit 4     a listed folder lies below this one
//   bits 5+   the index of the nearest listed folder above it, plus 1
// The list lives in the var conduit; it is changed on the main thread only,
// through a locked view. It is kept in the settings store (with the
// administrator flag) in two sections of numbered entries, "000000.Name" and
// "000000.State": "LocalFilesIndexingOptions" for local folders and
// "NetworkFilesIndexingOptions" for folders on network mounts. Paths are
// compared byte for byte, never folded.
#include <cstdint>
#include <string>
#include <vector>

#include "scanning/varconduit.h"

namespace ondo {

inline constexpr const char* kLocalFoldersSection = "LocalFilesIndexingOptions";
inline constexpr const char* kNetworkFoldersSection = "NetworkFilesIndexingOptions";
// The files of the older list, in the data folder: a path a line, and a
// 32-bit state word a path.
inline constexpr const char* kLegacyFolderListFile = "fileIndex_ListL.txt";
inline constexpr const char* kLegacyFolderStateFile = "fileIndex_ListL.dat";

enum TFolderIndexState : std::uint32_t {
  kFolderInherit = 0,     // no setting of its own
  kFolderNothing = 1,     // not indexed
  kFolderNames = 2,       // names and sizes only
  kFolderSelected = 3,    // names, sizes and the content of selected extensions
  kFolderStoredAll = 4,   // how "everything" is stored; never held in the list
  kFolderEverything = 5,  // names, sizes and the content of every file
};
inline constexpr std::uint32_t kFolderStateBits = 0xF;
inline constexpr std::uint32_t kFolderListedBelowBit = 0x10;
inline constexpr int kFolderParentShift = 5;

// Clears the list and reads both sections (and, in strict mode, the user's
// own local entries from the settings file as well); sorts. True when the
// list is not empty.
bool LoadIndexedFolders(TScannerVarConduitWrapper& view);
// Loads the list; when the settings hold none, takes over the older list
// files (and saves them as settings). True when either gave a list.
bool MigrateLegacyFolderList(TScannerVarConduitWrapper& view);
// When the view's list is missing: creates and loads it, falling back to the
// older list or else to the default exclusions.
void EnsureIndexedFolders(TScannerVarConduitWrapper& view);
// Replaces both sections with the list.
void SaveIndexedFolders(TScannerVarConduitWrapper& view);
// EnsureIndexedFolders, then SaveIndexedFolders, on the UI copy.
void InitIndexedFolders();

// Sorts the list, drops repeated paths (the first stays) and rebuilds the
// hierarchy bits.
void SortIndexedFolders(TScannerVarConduitWrapper& view);
// Needs a sorted list.
void RebuildFolderHierarchy(TScannerVarConduitWrapper& view);

// Parts of entry i's state word; 0, false or -1 when the list is missing.
std::uint32_t FolderState(const TScannerVarConduitWrapper& view, int i);
bool FolderHasListedDescendant(const TScannerVarConduitWrapper& view, int i);
int FolderParentIndex(const TScannerVarConduitWrapper& view, int i);
// The topmost listed folder above entry i, or -1 when none is.
int FolderRootIndex(const TScannerVarConduitWrapper& view, int i);
bool AnyNetworkFolder(const TScannerVarConduitWrapper& view);
bool IsListedFolder(const TScannerVarConduitWrapper& view, const std::string& path);

// "Everything" (5) is stored as 4 and read back as 5; the others as they are.
std::int32_t FolderStateToIni(std::uint32_t state);
std::uint32_t FolderStateFromIni(std::int32_t value);
// The stored form of a folder: without its trailing "/", except "/" itself.
std::string FolderPathForIni(const std::string& path);
// The list form of a folder: with one trailing "/".
std::string NormalizeFolderPath(const std::string& path);
// The folder above a folder path ("/a/b/" gives "/a/", "/a/" gives "/");
// empty for "/".
std::string ParentFolder(const std::string& path);
// Whether the path lies on a network mount.
bool IsNetworkPath(const std::string& path);

// The folders excluded (state 1) when there is no list yet: the temporary
// folders, the system's own trees and the user's cache folder, normalised.
std::vector<std::string> DefaultExcludedFolders();

}  // namespace ondo
