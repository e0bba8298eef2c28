#pragma once
// TSearchesTreeView: the tree control of a searches tree. Its mouse, key,
// context-menu, editor and drag-and-drop events feed the tree's
// TTreeInteraction (search/tree/treeinteraction.h); the headless tree holds the
// selection, focus and expansion, which the view mirrors. Its delegate draws
// every cell: factory searches in blue, the caption's rectangle, a folder
// under a drag filled with the highlight colour, the drop mark. Drags
// between the two trees carry a MIME type of ours naming this process, the
// source tree and its node; a drop from another process is refused.
// User-interface thread.
#include <QTimer>
#include <QTreeView>
#include <memory>

#include "search/tree/treeinteraction.h"

class QLineEdit;
class QMenu;

namespace ondo {

class TSearchTreeModel;
class TTreeManager;

// The MIME type of a dragged searches-tree node.
inline constexpr const char* kSearchesNodeMime = "application/x-ondo-searches-node";

class TSearchesTreeView : public QTreeView, private TTreeViewPort {
 public:
  // `name` is the control's name ("SearchesTree" for the saved-searches
  // tree). The manager outlives the view.
  TSearchesTreeView(TTreeManager& manager, const QString& name, QWidget* parent = nullptr);
  ~TSearchesTreeView() override;

  TTreeManager& Manager() const { return manager_; }
  TTreeInteraction& Interaction() const { return *interaction_; }
  // Pairs the saved-searches tree with the favourites tree for WatchDrag.
  void SetOtherTree(TSearchesTreeView* other);
  // The tree's selection, focus and expansion into the view.
  void SyncFromTree();
  // The tree's context menu (null: none, the default handling goes on).
  // Not owned.
  void SetContextMenu(QMenu* menu) { contextMenu_ = menu; }
  // The node's row on screen (empty when not shown).
  QRect NodeRect(const TTreeNode* node) const;

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void startDrag(Qt::DropActions actions) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dragLeaveEvent(QDragLeaveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  class Delegate;
  friend class Delegate;

  // TTreeViewPort.
  TTreeNode* NodeAt(int x, int y, int& zone) const override;
  bool LeftButtonHeld() const override;
  bool ShiftHeld() const override;
  bool MouseInsideTree() const override;
  bool TreeHasFocus() const override { return hasFocus(); }
  void Repaint() override;
  void WakeAt(int64_t deadlineMs) override;
  void OpenEditor(TTreeNode* node) override;
  void CloseEditor() override;
  void IncrementalSearch(char letter) override;
  bool HasContextMenu() const override { return contextMenu_ != nullptr; }
  void ShowContextMenu(int x, int y) override;

  void SelectNode(TTreeNode* node);
  void FinishEdit();
  TTreeManager* SourceOf(const QMimeData* mime) const;

  TTreeManager& manager_;
  std::unique_ptr<TSearchTreeModel> model_;
  std::unique_ptr<TTreeInteraction> interaction_;
  Delegate* delegate_ = nullptr;
  QTimer wake_;
  QLineEdit* editor_ = nullptr;
  bool syncing_ = false;
  bool leftHeld_ = false;
  QPoint pressPoint_;
  TSearchesTreeView* other_ = nullptr;
  QMenu* contextMenu_ = nullptr;
  QString typed_;  // the incremental search's letters
  int64_t lastLetter_ = 0;
};

}  // namespace ondo
