#pragma once
// The include and exclude folder lists of a source scanner. The older store
// is the numbered entries of the settings section FolderOptionsSection
// ("000000.Name" the folder, "000000.State" 1 include or 0 exclude); once the
// user saves a selection that section is erased and the lists live in files
// of the data folder, one folder per line:
//   includefolderlist-<database name><kind name>.txt   (and excludefolder...)
//   includefoldersublist-<database name><kind name>.txt (and excludefolder...)
// The sub-folder lists belong to the Outlook kinds (1 and 6) only. Folder
// paths are compared and sorted byte for byte, never folded.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ondo {

using FolderList = std::vector<std::string>;

std::string FolderListPath(int32_t databaseId, int32_t kind, bool include, bool sub);

// The sorted folders of the settings entries in the wanted state; only when
// the section has no entry at all, the sorted lines of the list file; none
// when neither gives a folder.
std::optional<FolderList> ReadIncludeFolders(int32_t databaseId, int32_t kind);
std::optional<FolderList> ReadExcludeFolders(int32_t databaseId, int32_t kind);
// The sub-folder list file, sorted; none when the file is missing.
std::optional<FolderList> ReadIncludeSubFolders(int32_t databaseId, int32_t kind);
std::optional<FolderList> ReadExcludeSubFolders(int32_t databaseId, int32_t kind);

// The four lists of a scanner.
struct TFolderLists {
  FolderList include, exclude, includeSub, excludeSub;
};
// One folder per line, as the scan states carry the lists.
std::string FolderListText(const FolderList& folders);

// The scanner side of the folder lists: the shared scan states of the
// scanner var conduit, which the scanning framework registers.
class TFolderListConduit {
 public:
  virtual ~TFolderListConduit() = default;
  virtual void Lock() = 0;
  virtual void Unlock() = 0;
  // One of the scanner's four current lists (sorted).
  virtual FolderList GetFolderList(bool include, int32_t databaseId, int32_t kind, bool subFolders) = 0;
  // Sets the scanner's four folder texts in a copy of its scan state and
  // writes the copy back; the scanner thread takes them at its next merge.
  virtual void WriteFolderTexts(int32_t databaseId, int32_t kind, const TFolderLists& lists) = 0;
};
// Null removes; the caller keeps ownership.
void SetFolderListConduit(TFolderListConduit* conduit);

// A folder of the folder-tree dialog.
struct TFolderNode {
  std::string folder;
  bool checked = false;             // the check mark is set
  bool subFoldersIncluded = false;  // its sub-folders are marked included
  bool subFoldersExcluded = false;  // its sub-folders are marked excluded
};

// Stores the dialog's selection: the older settings entries are erased, the
// checked folders make the include list and the others the exclude list (and
// for kinds 1 and 6 the sub-folder marks the sub-lists, keeping the old
// entries of folders the tree did not show unless a new sub-folder rule of the
// other kind covers them); the lists go to their files and to the scanner.
// False with a reason when a list file could not be written (the others are
// written all the same).
bool SaveFolderSelection(const std::vector<TFolderNode>& tree, int32_t databaseId, int32_t kind,
                         std::string* error = nullptr);

}  // namespace ondo
