#pragma once
// The searches trees as data, without widgets: nodes with two text columns
// (0 the caption, 1 the node values), an image index, a data pointer and an
// expanded flag, nested under an invisible root. Beside the nesting the tree
// keeps the flat list of its nodes in the order they were added (moving and
// sorting leave it alone); walks over "the whole tree" use that list. The
// tree owns its nodes, never their data. It also keeps the selection, the
// focused node, an update count, and the events that its manager hooks; the
// views of a later stage watch it through TTreeObserver. User-interface
// thread.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ondo {

class TSearchNodeData;
class TSearchTree;

class TTreeNode {
 public:
  TTreeNode(const TTreeNode&) = delete;
  TTreeNode& operator=(const TTreeNode&) = delete;

  // Column 0 the caption, column 1 the values (other columns read empty).
  const std::string& Text(int column) const;
  // Tells the tree's observer of the change.
  void SetText(int column, const std::string& text);
  const std::string& Caption() const { return texts_[0]; }

  int32_t imageIndex = -1;
  TSearchNodeData* data = nullptr;  // not owned

  bool Expanded() const { return expanded_; }
  bool Selected() const { return selected_; }

  // Null for a top-level node.
  TTreeNode* Parent() const;
  const std::vector<TTreeNode*>& Children() const { return children_; }
  TTreeNode* FirstChild() const { return children_.empty() ? nullptr : children_.front(); }
  int ChildCount() const { return static_cast<int>(children_.size()); }
  // The place among its siblings.
  int Index() const;
  TTreeNode* NextSibling() const;
  TTreeNode* PrevSibling() const;
  // 0 for a top-level node.
  int Level() const;
  // True when `ancestor` is this node's parent, grandparent, ...
  bool HasAncestor(const TTreeNode* ancestor) const;
  TSearchTree& Tree() const { return *tree_; }

 private:
  friend class TSearchTree;
  explicit TTreeNode(TSearchTree* tree) : tree_(tree) {}

  TSearchTree* tree_;
  TTreeNode* parent_ = nullptr;  // the root for a top-level node
  std::vector<TTreeNode*> children_;
  std::string texts_[2];
  bool expanded_ = false;
  bool selected_ = false;
};

// What a view needs to follow the tree. Every call comes in pairs around the
// change; a node's place is (parent or null for the top level, index).
class TTreeObserver {
 public:
  virtual ~TTreeObserver() = default;
  virtual void NodeAboutToBeAdded(TTreeNode* parent, int index) = 0;
  virtual void NodeAdded(TTreeNode* node) = 0;
  virtual void NodeAboutToBeRemoved(TTreeNode* node) = 0;
  virtual void NodeRemoved(TTreeNode* parent, int index) = 0;
  // Moves and sorts: the shape changes in ways other than one node.
  virtual void ShapeAboutToChange() = 0;
  virtual void ShapeChanged() = 0;
  virtual void NodeChanged(TTreeNode* node) = 0;
};

class TSearchTree {
 public:
  TSearchTree();
  ~TSearchTree();
  TSearchTree(const TSearchTree&) = delete;
  TSearchTree& operator=(const TSearchTree&) = delete;

  // A new last child of the parent (null: the top level), at the end of the
  // node list.
  TTreeNode* AddChild(TTreeNode* parent);
  // Deletes the node and its subtree: onDeletion for each (the node first,
  // then its children depth first) before any is freed; the selection and
  // focus lose them.
  void Delete(TTreeNode* node);
  void DeleteChildren(TTreeNode* node);
  void Clear();

  // Moves the node (with its subtree) to the parent (null: top level) at
  // the index among the new siblings (clamped; counted without the node).
  // A move into the node's own subtree does nothing.
  void Move(TTreeNode* node, TTreeNode* parent, int index);
  void MoveBefore(TTreeNode* node, TTreeNode* target);
  void MoveAfter(TTreeNode* node, TTreeNode* target);

  // Top-level nodes.
  const std::vector<TTreeNode*>& TopNodes() const;
  TTreeNode* FirstTopNode() const;
  // The siblings of a node (its parent's children or the top level).
  const std::vector<TTreeNode*>& SiblingsOf(const TTreeNode* node) const;
  // The node list in addition order.
  const std::vector<TTreeNode*>& Nodes() const { return list_; }
  int Count() const { return static_cast<int>(list_.size()); }
  bool Empty() const { return list_.empty(); }
  bool Contains(const TTreeNode* node) const;
  // Puts the node list in the given order (a permutation of it; the tree
  // file gives back the order it saved).
  void SetNodeOrder(std::vector<TTreeNode*> order);

  // Expanding and collapsing fire onExpanded / onCollapsed when the flag
  // changes. MakeVisible expands every ancestor.
  void Expand(TTreeNode* node);
  void Collapse(TTreeNode* node);
  void SetExpanded(TTreeNode* node, bool expanded) { expanded ? Expand(node) : Collapse(node); }
  void MakeVisible(TTreeNode* node);

  // Selection (multiple allowed; in the order selected) and the focused
  // node. Focusing a node fires onFocusedNodeChanged(old, new) when it
  // changes; a selection change fires onSelectionChanged.
  const std::vector<TTreeNode*>& Selection() const { return selection_; }
  void Select(TTreeNode* node, bool selected);
  void ClearSelection();
  TTreeNode* Focused() const { return focused_; }
  void SetFocused(TTreeNode* node);

  // The tree's own begin and end update (holds back repainting).
  void BeginUpdate() { ++updateCount_; }
  void EndUpdate();
  bool Updating() const { return updateCount_ > 0; }

  // The nodes on screen in display order: the top level and, below every
  // expanded node, its children.
  std::vector<TTreeNode*> VisibleNodes() const;
  int VisibleCount() const;

  // Measures. Headless: a fixed width per character of the caption.
  std::function<int(const std::string& text)> textWidth;
  int rowHeight = 18;
  int imageWidth = 16;
  int columnWidth = 100;  // column 0
  void Repaint() { ++repaints; }
  int repaints = 0;

  // Events (one hook each; the manager sets them).
  std::function<void(TTreeNode* oldNode, TTreeNode* newNode)> onFocusedNodeChanged;
  std::function<void(TTreeNode*)> onDeletion;
  std::function<void(TTreeNode*)> onExpanded;
  std::function<void(TTreeNode*)> onCollapsed;
  std::function<void()> onSelectionChanged;

  // Null removes it; not owned.
  void SetObserver(TTreeObserver* observer) { observer_ = observer; }
  TTreeObserver* Observer() const { return observer_; }

  // The width of the text by the measurer.
  int TextWidth(const std::string& text) const;

 private:
  friend class TTreeNode;
  TTreeNode* Root() const { return root_.get(); }
  std::vector<TTreeNode*>& ChildList(TTreeNode* parent) { return parent ? parent->children_ : root_->children_; }
  void Forget(TTreeNode* node);
  void FreeSubtree(TTreeNode* node);
  void Notify(TTreeNode* node) {
    if (observer_) observer_->NodeChanged(node);
  }

  std::unique_ptr<TTreeNode> root_;
  std::vector<TTreeNode*> list_;
  std::vector<TTreeNode*> selection_;
  TTreeNode* focused_ = nullptr;
  int updateCount_ = 0;
  TTreeObserver* observer_ = nullptr;
};

// Width in pixels per character when no measurer is set.
inline constexpr int kHeadlessCharWidth = 7;

}  // namespace ondo
