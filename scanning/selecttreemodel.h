#pragma once
// The folder-selection tree without widgets: the nodes a source's scanner
// fills in (TScanner::FillFolderSelection), their check states and records,
// the click, cascade and Select All rules, and the filler's hooks. The
// dialog (panes/options/selecttreeform.h) shows the model and sends it the user's
// clicks; a filler finds the model as the child of the form it is given:
//   auto* model = form->findChild<TSelectTreeModel*>();
// Main thread only; the hooks run on it too.
//
// Check states: 0 no check box, 1 unchecked, 2 checked, 3 mixed.
// Only leaves (nodes without children) get Included and Excluded written:
// Included when a leaf was checked in this dialog, Excluded when unchecked.
#include <QObject>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "store/folderlists.h"

namespace ondo {

inline constexpr int kSelectNoBox = 0;
inline constexpr int kSelectUnchecked = 1;
inline constexpr int kSelectChecked = 2;
inline constexpr int kSelectMixed = 3;

struct TSelectTreeData {
  std::string Id;  // the folder's key in the source's folder lists
  std::uint8_t Flag = 0;
  std::string Path;
  bool Included = false;
  bool Excluded = false;
};

class TSelectTreeModel : public QObject {
  Q_OBJECT
 public:
  explicit TSelectTreeModel(QObject* parent = nullptr);

  struct TNode {
    int parent = -1;
    std::vector<int> children;
    std::string caption;
    int state = kSelectUnchecked;
    std::optional<TSelectTreeData> data;
    bool removed = false;
  };

  // Adds a node below `parent` (-1: top level); its index.
  int AddNode(int parent, const std::string& caption, int state, std::optional<TSelectTreeData> data = {});
  const TNode& Node(int node) const { return nodes_.at(node); }
  TNode& MutableNode(int node) { return nodes_.at(node); }
  // Every node still in the tree, in index order (each node before its
  // children, siblings in order).
  std::vector<int> IndexOrder() const;
  std::vector<int> TopLevel() const;
  int Level(int node) const;
  bool Empty() const { return IndexOrder().empty(); }

  // Filler's hooks; the values a filler keeps for them are its closures'.
  bool ThreeState = false;
  std::function<void(int node)> OnNodeExpanding;
  std::function<void(int node)> OnNodeStateChanged;
  std::function<void(int node)> OnNodeChecked;
  std::function<bool(int node)> CanChangeNode;
  std::function<void(const std::string& path)> OnAddFolder;
  std::function<bool(const std::string& id)> OnRemoveFolder;
  std::function<void(bool accepted)> OnCloseDialog;
  // Shows the Add Folders and Remove Folders buttons; a filler may also
  // retitle the dialog.
  bool ShowFolderButtons = false;
  std::string Title;

  // A press on a node's check box; `ctrl` skips the cascade. False when
  // nothing changed (no box, or refused).
  bool Click(int node, bool ctrl);
  // Gives the node's descendants the state (refused nodes and what is below
  // them keep theirs) and marks leaves.
  void Cascade(int node, int state);
  // Select All (checked) or Deselect All (unchecked), in index order; stops
  // at the first node CanChangeNode refuses. True when every node was done.
  bool SetAll(int state);
  // Remove Folders: a top-level node that OnRemoveFolder lets go.
  bool RemoveFolder(int node);

  // The selection as the folder lists store it.
  std::vector<TFolderNode> FolderNodes() const;

 signals:
  // A node's state or the tree's shape changed (the view refreshes).
  void Changed();

 private:
  bool Allowed(int node) const { return !CanChangeNode || CanChangeNode(node); }
  void MarkLeaf(int node, int state);

  std::vector<TNode> nodes_;
};

}  // namespace ondo
