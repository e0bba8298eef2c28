#include "scanning/selecttreemodel.h"

namespace ondo {

TSelectTreeModel::TSelectTreeModel(QObject* parent) : QObject(parent) { setObjectName("SelectTreeModel"); }

int TSelectTreeModel::AddNode(int parent, const std::string& caption, int state, std::optional<TSelectTreeData> data) {
  TNode node;
  node.parent = parent;
  node.caption = caption;
  node.state = state;
  node.data = std::move(data);
  nodes_.push_back(std::move(node));
  const int index = static_cast<int>(nodes_.size()) - 1;
  if (parent >= 0) nodes_.at(parent).children.push_back(index);
  emit Changed();
  return index;
}

std::vector<int> TSelectTreeModel::TopLevel() const {
  std::vector<int> top;
  for (int i = 0; i < static_cast<int>(nodes_.size()); ++i) {
    if (nodes_[i].parent < 0 && !nodes_[i].removed) top.push_back(i);
  }
  return top;
}

std::vector<int> TSelectTreeModel::IndexOrder() const {
  std::vector<int> order;
  std::vector<int> stack;
  const auto top = TopLevel();
  stack.assign(top.rbegin(), top.rend());
  while (!stack.empty()) {
    const int n = stack.back();
    stack.pop_back();
    order.push_back(n);
    const auto& children = nodes_[n].children;
    for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back(*it);
  }
  return order;
}

int TSelectTreeModel::Level(int node) const {
  int level = 0;
  for (int p = nodes_.at(node).parent; p >= 0; p = nodes_[p].parent) ++level;
  return level;
}

void TSelectTreeModel::MarkLeaf(int node, int state) {
  auto& n = nodes_[node];
  if (!n.children.empty() || !n.data) return;
  n.data->Included = state == kSelectChecked;
  n.data->Excluded = state == kSelectUnchecked;
}

bool TSelectTreeModel::Click(int node, bool ctrl) {
  auto& n = nodes_.at(node);
  if (n.removed || n.state == kSelectNoBox || !Allowed(node)) return false;
  if (ThreeState) {
    n.state = n.state == kSelectMixed ? kSelectUnchecked : n.state + 1;
  } else if (n.state == kSelectUnchecked) {
    n.state = kSelectChecked;
  } else if (n.state == kSelectChecked) {
    n.state = kSelectUnchecked;
  }
  if (!ctrl) Cascade(node, n.state);
  if (OnNodeStateChanged) OnNodeStateChanged(node);
  if (OnNodeChecked && nodes_[node].state == kSelectChecked && Level(node) > 0) OnNodeChecked(node);
  emit Changed();
  return true;
}

void TSelectTreeModel::Cascade(int node, int state) {
  MarkLeaf(node, state);
  for (int child : nodes_[node].children) {
    if (!Allowed(child)) continue;
    nodes_[child].state = state;
    if (OnNodeStateChanged) OnNodeStateChanged(child);
    Cascade(child, state);
  }
}

bool TSelectTreeModel::SetAll(int state) {
  bool all = true;
  for (int n : IndexOrder()) {
    if (!Allowed(n)) {
      all = false;
      break;
    }
    nodes_[n].state = state;
    MarkLeaf(n, state);
    if (OnNodeStateChanged) OnNodeStateChanged(n);
  }
  emit Changed();
  return all;
}

bool TSelectTreeModel::RemoveFolder(int node) {
  if (node < 0 || node >= static_cast<int>(nodes_.size())) return false;
  auto& n = nodes_[node];
  if (n.removed || n.parent >= 0 || !OnRemoveFolder) return false;
  if (!OnRemoveFolder(n.data ? n.data->Id : std::string())) return false;
  std::vector<int> stack = {node};
  while (!stack.empty()) {
    const int x = stack.back();
    stack.pop_back();
    nodes_[x].removed = true;
    for (int c : nodes_[x].children) stack.push_back(c);
  }
  emit Changed();
  return true;
}

std::vector<TFolderNode> TSelectTreeModel::FolderNodes() const {
  std::vector<TFolderNode> folders;
  for (int n : IndexOrder()) {
    const auto& node = nodes_[n];
    if (!node.data) continue;
    TFolderNode folder;
    folder.folder = node.data->Id;
    folder.checked = node.state == kSelectChecked;
    folder.subFoldersIncluded = node.data->Included;
    folder.subFoldersExcluded = node.data->Excluded;
    folders.push_back(folder);
  }
  return folders;
}

}  // namespace ondo
