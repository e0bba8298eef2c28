/*
 * Keeps each node in two places: the child list of its parent, which gives the nesting, and the
 * flat list_, which gives the addition order and does the freeing. Changes of shape go through
 * TSearchTree, which keeps the two in step, calls the observer before and after, and then leaves
 * the manager's hooks to react to selection, focus and expansion. Top-level nodes hang from a
 * hidden root that Parent() reports as null, so callers pass null to mean the top level. Deleting
 * first runs onDeletion over the whole subtree, then unlinks it, then frees it from the leaves up.
 */
#include "search/tree/searchtree.h"

#include <algorithm>

namespace ondo {

namespace {

// Text returns a reference, so the empty answer for other columns needs a string that outlives the
// call.
const std::string& EmptyText() {
  static const std::string empty;
  return empty;
}

// Compares addresses without reading the node; a list that lacks it stays as it is.
void EraseValue(std::vector<TTreeNode*>& list, const TTreeNode* node) {
  list.erase(std::remove(list.begin(), list.end(), node), list.end());
}

}  // namespace

const std::string& TTreeNode::Text(int column) const {
  return column == 0 || column == 1 ? texts_[column] : EmptyText();
}

void TTreeNode::SetText(int column, const std::string& text) {
  if (column != 0 && column != 1) return;
  // Writing the same text again ends here, so the observer gets no NodeChanged for it.
  if (texts_[column] == text) return;
  texts_[column] = text;
  tree_->Notify(this);
}

// parent_ holds the hidden root for a top-level node; turning it into null here is what ends the
// upward walks in Level and HasAncestor.
TTreeNode* TTreeNode::Parent() const { return parent_ == tree_->Root() ? nullptr : parent_; }

// Found by a linear search of the parent's list on each call, so no stored index has to be kept
// right when siblings move. Needs a parent_, which the hidden root lacks.
int TTreeNode::Index() const {
  const auto& siblings = parent_->children_;
  return static_cast<int>(std::find(siblings.begin(), siblings.end(), this) - siblings.begin());
}

TTreeNode* TTreeNode::NextSibling() const {
  const auto& siblings = parent_->children_;
  const int index = Index() + 1;
  return index < static_cast<int>(siblings.size()) ? siblings[index] : nullptr;
}

TTreeNode* TTreeNode::PrevSibling() const {
  const int index = Index();
  return index > 0 ? parent_->children_[index - 1] : nullptr;
}

int TTreeNode::Level() const {
  int level = 0;
  for (const TTreeNode* up = Parent(); up; up = up->Parent()) ++level;
  return level;
}

bool TTreeNode::HasAncestor(const TTreeNode* ancestor) const {
  for (const TTreeNode* up = Parent(); up; up = up->Parent()) {
    if (up == ancestor) return true;
  }
  return false;
}

// The root is not put in list_, so Count, Nodes and Contains leave it out.
TSearchTree::TSearchTree() : root_(new TTreeNode(this)) { root_->expanded_ = true; }

TSearchTree::~TSearchTree() {
  // list_ holds nested nodes too and a node does not free its children, so one flat pass frees
  // each node once. No hook or observer is called.
  for (TTreeNode* node : list_) delete node;
}

TTreeNode* TSearchTree::AddChild(TTreeNode* parent) {
  std::vector<TTreeNode*>& children = ChildList(parent);
  // The index is the size before the insertion: with three children already there, the new node is
  // announced at 3.
  if (observer_) observer_->NodeAboutToBeAdded(parent, static_cast<int>(children.size()));
  auto* node = new TTreeNode(this);
  node->parent_ = parent ? parent : root_.get();
  children.push_back(node);
  list_.push_back(node);
  // The node is still blank here (no texts, image -1); texts set afterwards reach the observer as
  // NodeChanged.
  if (observer_) observer_->NodeAdded(node);
  return node;
}

// Runs before the node is freed, so the hooks it fires can still be handed a live node.
void TSearchTree::Forget(TTreeNode* node) {
  EraseValue(list_, node);
  if (node->selected_) {
    node->selected_ = false;
    EraseValue(selection_, node);
    if (onSelectionChanged) onSelectionChanged();
  }
  if (focused_ == node) SetFocused(nullptr);
}

// Frees children before their parent. Forget leaves children_ alone, so the loop's list does not
// change under it.
void TSearchTree::FreeSubtree(TTreeNode* node) {
  for (TTreeNode* child : node->children_) FreeSubtree(child);
  Forget(node);
  delete node;
}

void TSearchTree::Delete(TTreeNode* node) {
  if (!node || node == root_.get()) return;
  if (onDeletion) {
    std::vector<TTreeNode*> walk{node};
    for (std::size_t i = 0; i < walk.size(); ++i) {
      if (onDeletion) onDeletion(walk[i]);
      // Children go in right behind their parent, which gives depth-first order: with A over B and
      // C, and B over D, walk grows from A to A B C to A B D C. An index is used because the
      // insertion can move the vector's storage.
      walk.insert(walk.begin() + static_cast<std::ptrdiff_t>(i) + 1, walk[i]->children_.begin(),
                  walk[i]->children_.end());
    }
  }
  // Taken now because NodeRemoved needs the old place after the node is gone.
  TTreeNode* parent = node->Parent();
  const int index = node->Index();
  if (observer_) observer_->NodeAboutToBeRemoved(node);
  EraseValue(node->parent_->children_, node);
  FreeSubtree(node);
  if (observer_) observer_->NodeRemoved(parent, index);
}

void TSearchTree::DeleteChildren(TTreeNode* node) {
  // A reference to the live list, which each Delete shortens until the loop ends. Null empties the
  // top level.
  std::vector<TTreeNode*>& children = ChildList(node);
  while (!children.empty()) Delete(children.back());
}

// Announced to the observer as one change of shape instead of node by node, and without
// onDeletion. The selection and focus are emptied before the nodes are freed.
void TSearchTree::Clear() {
  if (observer_) observer_->ShapeAboutToChange();
  const bool hadSelection = !selection_.empty();
  selection_.clear();
  TTreeNode* oldFocus = focused_;
  focused_ = nullptr;
  for (TTreeNode* node : list_) delete node;
  list_.clear();
  root_->children_.clear();
  if (observer_) observer_->ShapeChanged();
  if (oldFocus && onFocusedNodeChanged) onFocusedNodeChanged(oldFocus, nullptr);
  if (hadSelection && onSelectionChanged) onSelectionChanged();
}

void TSearchTree::Move(TTreeNode* node, TTreeNode* parent, int index) {
  if (!node || node == parent || (parent && parent->HasAncestor(node))) return;
  if (observer_) observer_->ShapeAboutToChange();
  EraseValue(node->parent_->children_, node);
  std::vector<TTreeNode*>& children = ChildList(parent);
  // Clamped after the node was taken out, so the index counts the siblings without it: moving A to
  // 2 in A B C inserts into B C and gives B C A.
  index = std::clamp(index, 0, static_cast<int>(children.size()));
  children.insert(children.begin() + index, node);
  node->parent_ = parent ? parent : root_.get();
  if (observer_) observer_->ShapeChanged();
}

void TSearchTree::MoveBefore(TTreeNode* node, TTreeNode* target) {
  if (!node || !target || node == target) return;
  TTreeNode* parent = target->Parent();
  int index = target->Index();
  // Taking the node out shifts a later sibling down by one. Moving A before C in A B C: C is at 2,
  // lowered to 1, giving B A C.
  if (node->parent_ == target->parent_ && node->Index() < index) --index;
  Move(node, parent, index);
}

void TSearchTree::MoveAfter(TTreeNode* node, TTreeNode* target) {
  if (!node || !target || node == target) return;
  TTreeNode* parent = target->Parent();
  int index = target->Index() + 1;
  // The same shift: moving A after B in A B C starts from 2 and is lowered to 1, giving B A C.
  if (node->parent_ == target->parent_ && node->Index() < index) --index;
  Move(node, parent, index);
}

const std::vector<TTreeNode*>& TSearchTree::TopNodes() const { return root_->children_; }

TTreeNode* TSearchTree::FirstTopNode() const { return root_->FirstChild(); }

const std::vector<TTreeNode*>& TSearchTree::SiblingsOf(const TTreeNode* node) const {
  return node->parent_->children_;
}

bool TSearchTree::Contains(const TTreeNode* node) const {
  return node && std::find(list_.begin(), list_.end(), node) != list_.end();
}

void TSearchTree::SetNodeOrder(std::vector<TTreeNode*> order) {
  if (order.size() != list_.size()) return;
  // Sorted copies are equal only when the order holds exactly the nodes of list_, so a missing,
  // repeated or foreign pointer leaves the list unchanged.
  std::vector<TTreeNode*> sortedOld = list_, sortedNew = order;
  std::sort(sortedOld.begin(), sortedOld.end());
  std::sort(sortedNew.begin(), sortedNew.end());
  if (sortedOld != sortedNew) return;
  list_ = std::move(order);
}

void TSearchTree::Expand(TTreeNode* node) {
  if (!node || node->expanded_) return;
  node->expanded_ = true;
  Notify(node);
  if (onExpanded) onExpanded(node);
}

void TSearchTree::Collapse(TTreeNode* node) {
  if (!node || !node->expanded_) return;
  node->expanded_ = false;
  Notify(node);
  if (onCollapsed) onCollapsed(node);
}

void TSearchTree::MakeVisible(TTreeNode* node) {
  std::vector<TTreeNode*> ancestors;
  for (TTreeNode* up = node ? node->Parent() : nullptr; up; up = up->Parent()) ancestors.push_back(up);
  // Collected from the parent upwards but expanded from the top down, so onExpanded runs for outer
  // nodes first. The node itself is not expanded.
  for (auto it = ancestors.rbegin(); it != ancestors.rend(); ++it) Expand(*it);
}

void TSearchTree::Select(TTreeNode* node, bool selected) {
  if (!node || node->selected_ == selected) return;
  node->selected_ = selected;
  if (selected) {
    selection_.push_back(node);
  } else {
    EraseValue(selection_, node);
  }
  Notify(node);
  if (onSelectionChanged) onSelectionChanged();
}

void TSearchTree::ClearSelection() {
  if (selection_.empty()) return;
  std::vector<TTreeNode*> old;
  // Empties selection_ before the observer is told, and lets onSelectionChanged fire once for the
  // whole set.
  old.swap(selection_);
  for (TTreeNode* node : old) {
    node->selected_ = false;
    Notify(node);
  }
  if (onSelectionChanged) onSelectionChanged();
}

void TSearchTree::SetFocused(TTreeNode* node) {
  if (node == focused_) return;
  TTreeNode* old = focused_;
  // Stored before the hook runs, so a hook that asks Focused() gets the new node.
  focused_ = node;
  if (onFocusedNodeChanged) onFocusedNodeChanged(old, node);
}

void TSearchTree::EndUpdate() {
  // Nested updates repaint only at the outermost end; a surplus call cannot take the count below
  // zero.
  if (updateCount_ > 0) --updateCount_;
  if (updateCount_ == 0) Repaint();
}

std::vector<TTreeNode*> TSearchTree::VisibleNodes() const {
  std::vector<TTreeNode*> visible;
  // Pushed in reverse so that the first sibling is popped first. With A expanded over B and C,
  // followed by D, the result is A B C D.
  std::vector<TTreeNode*> stack(root_->children_.rbegin(), root_->children_.rend());
  while (!stack.empty()) {
    TTreeNode* node = stack.back();
    stack.pop_back();
    visible.push_back(node);
    if (node->expanded_) stack.insert(stack.end(), node->children_.rbegin(), node->children_.rend());
  }
  return visible;
}

int TSearchTree::VisibleCount() const { return static_cast<int>(VisibleNodes().size()); }

int TSearchTree::TextWidth(const std::string& text) const {
  if (textWidth) return textWidth(text);
  int characters = 0;
  for (const char c : text) {
    // Skips UTF-8 continuation bytes (binary 10xxxxxx), so a two-byte letter such as C3 A9 counts
    // as one character and measures 7.
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++characters;
  }
  return characters * kHeadlessCharWidth;
}

}  // namespace ondo
