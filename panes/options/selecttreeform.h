#pragma once
// "Folder Selection": the folder tree of one indexing source with a check
// box in front of each node (scanning/selecttreemodel.h holds the nodes, the
// rules and the filler's hooks). The source's scanner fills the model
// (TScanner::FillFolderSelection with this form); the opener shows the form
// modally and, after OK, stores Model().FolderNodes(). Main thread only.
//
// A press on a node's state picture clicks it (Ctrl: that node only). A
// press on the branch indicator that collapses a node sets IgnoreNextClick,
// so that it never toggles a check box; a keyboard collapse does not.
#include <QDialog>
#include <QTreeWidget>

#include <map>

#include "scanning/selecttreemodel.h"

class QLabel;
class QPushButton;

namespace ondo {

class TSelectTreeView : public QTreeWidget {
 public:
  using QTreeWidget::QTreeWidget;
  std::function<void(QMouseEvent*)> afterPress;
  bool pressOnBranch = false;

 protected:
  void mousePressEvent(QMouseEvent* event) override;
};

class TSelectTreeForm : public QDialog {
 public:
  explicit TSelectTreeForm(QWidget* parent = nullptr);

  TSelectTreeModel& Model() { return *model_; }
  // Shows the model's nodes (after the filler ran; the form follows the
  // model's changes by itself).
  void Rebuild();
  QTreeWidgetItem* ItemOf(int node) const;
  // The state picture's rectangle of an item, in viewport coordinates.
  QRect StatePictureRect(QTreeWidgetItem* item) const;

  bool IgnoreNextClick = false;

  QLabel* SelectLabel = nullptr;
  TSelectTreeView* TreeView1 = nullptr;
  QPushButton* SelectAllButton = nullptr;
  QPushButton* DeselectAllButton = nullptr;
  QPushButton* OKButton = nullptr;
  QPushButton* CancelButton = nullptr;
  QPushButton* AddFoldersButton = nullptr;
  QPushButton* RemoveFoldersButton = nullptr;

  // The ModalCheckTimer of the desktop main window, disabled while the Add
  // Folders dialog is open; empty until the main window provides it.
  static inline std::function<void(bool enabled)> modalCheckTimer;
  // The file chooser of Add Folders (tests replace it); "" when cancelled.
  std::function<QString()> chooseFile;

 private:
  void TreePressed(QMouseEvent* event);
  void Refresh();
  void SelectAll(int state);
  void AddFolders();
  void RemoveFolders();
  void Close(bool accepted);

  TSelectTreeModel* model_;
  std::map<int, QTreeWidgetItem*> items_;
};

}  // namespace ondo
