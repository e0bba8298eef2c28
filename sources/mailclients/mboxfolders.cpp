#include "sources/mailclients/mboxfolders.h"

#include <algorithm>

namespace ondo {

void TFolderList::AddFolder(const std::string& fileName, const std::string& displayName,
                            const std::string& folderName, int level, const std::string& profileName) {
  rows_.push_back({fileName, displayName, folderName, profileName, level});
}

void TFolderList::DeleteFolder(int index) {
  if (index < 0 || index >= Count()) return;
  rows_.erase(rows_.begin() + index);
}

void TFolderList::DeleteLast() { DeleteFolder(Count() - 1); }

const TMBoxFolder* TFolderList::Find(const std::string& profileName, const std::string& folderName) const {
  for (const TMBoxFolder& row : rows_)
    if (row.ProfileName == profileName && row.FolderName == folderName) return &row;
  return nullptr;
}

std::string FolderKey(const TMBoxFolder& row) { return row.ProfileName + "\\" + row.FolderName; }

bool IsFolderListed(const std::vector<std::string>& sortedList, const std::string& key) {
  return std::binary_search(sortedList.begin(), sortedList.end(), key);
}

std::vector<TFolderTreeNode> FillFolderTree(const TFolderList& list, const std::vector<std::string>& excluded) {
  std::vector<TFolderTreeNode> nodes;
  int highest = 0;
  for (const TMBoxFolder& row : list) highest = std::max(highest, row.Level);
  std::vector<int> slots(static_cast<std::size_t>(highest) + 1, -1);
  int current = 0;
  for (const TMBoxFolder& row : list) {
    const int level = std::max(0, row.Level);
    TFolderTreeNode node;
    node.Caption = row.DisplayName;
    node.Key = FolderKey(row);
    node.StateImage = IsFolderListed(excluded, node.Key) ? 1 : 2;
    if (level == current) {
      const int sibling = slots[static_cast<std::size_t>(level)];
      node.Parent = sibling < 0 ? -1 : nodes[static_cast<std::size_t>(sibling)].Parent;
    } else {
      current = level;
      if (level == 0) {
        node.Parent = -1;
      } else {
        const int above = slots[static_cast<std::size_t>(level - 1)];
        node.Parent = above >= 0 ? above : slots[0];
      }
    }
    nodes.push_back(node);
    slots[static_cast<std::size_t>(level)] = static_cast<int>(nodes.size()) - 1;
  }
  return nodes;
}

}  // namespace ondo
