#pragma once
// The records the file-based mail sources share: a mail profile, a mail
// folder row and the folder list, and the tree the folder-selection dialog
// shows of a folder list.
//
// Folder keys (FolderName, the dialog's keys, the excluded-folder list) use
// "\" between their steps: they are keys, never paths. FileName is a path.
// Plain values; one thread at a time.
#include <cstdint>
#include <string>
#include <vector>

namespace ondo {

struct TMBoxProfile {
  std::string Name;       // "Thunderbird\default", "Mozilla\x", or a folder's last component
  std::string Directory;  // the profile folder
  std::string Kind;       // "Mozilla", "Thunderbird" or "Netscape"
};
using TMBoxProfileList = std::vector<TMBoxProfile>;

struct TMBoxFolder {
  std::string FileName;     // the mbox file (tree-only rows: the folder)
  std::string DisplayName;  // shown in the tree and the log
  std::string FolderName;   // within the profile, "\"-separated; field 10
  std::string ProfileName;  // empty for the tree's profile and identity rows
  int Level = 0;            // depth in the selection tree
};

class TFolderList {
 public:
  void AddFolder(const std::string& fileName, const std::string& displayName, const std::string& folderName,
                 int level, const std::string& profileName);
  int Count() const { return static_cast<int>(rows_.size()); }
  const TMBoxFolder& Folders(int index) const { return rows_.at(static_cast<std::size_t>(index)); }
  // Nothing for an index outside the list.
  void DeleteFolder(int index);
  void DeleteLast();
  // The first row with exactly this profile and folder name; null when none.
  const TMBoxFolder* Find(const std::string& profileName, const std::string& folderName) const;
  auto begin() const { return rows_.begin(); }
  auto end() const { return rows_.end(); }

 private:
  std::vector<TMBoxFolder> rows_;
};

// ProfileName + "\" + FolderName.
std::string FolderKey(const TMBoxFolder& row);
// Whether the key is in the sorted list; false for an empty list.
bool IsFolderListed(const std::vector<std::string>& sortedList, const std::string& key);

// One node of the folder-selection tree: its caption, its key, the index of
// its parent node (-1 at the top) and its state image (1 not selected, 2
// selected).
struct TFolderTreeNode {
  std::string Caption;
  std::string Key;
  int Parent = -1;
  int StateImage = 2;
};
// The tree of a folder list: rows in order, each under the last node of the
// level above it (rows at the top level, or whose level has no node above,
// at the top); a node is not selected when its key is in the sorted
// excluded list.
std::vector<TFolderTreeNode> FillFolderTree(const TFolderList& list, const std::vector<std::string>& excluded);

}  // namespace ondo
