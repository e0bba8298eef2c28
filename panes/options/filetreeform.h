#pragma once
// "Indexing Options": the indexing-scope dialog over TScopeTreeModel
// (panes/options/scopetreemodel.h). A click on a node's state icon cycles its state;
// the four radio buttons choose one; the size edit and unit set the content
// size limit; "Specify Extensions" opens the file-types dialog. OK commits
// a changed dialog into the var conduit (result Accepted); Cancel, and OK on
// an unchanged dialog, leave everything as it was (result Rejected). The
// caller saves the indexed folders and queues a rescan after Accepted.
// Folders are filled when expanded and their "has children" marks checked
// in 100 ms slices every 300 ms. Main thread only.
#include <QDialog>

#include <functional>
#include <map>
#include <memory>

#include "panes/options/scopetreemodel.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

namespace ondo {

class TFileTreeForm : public QDialog {
 public:
  explicit TFileTreeForm(QWidget* parent = nullptr, TScopeEnvironment env = ProgramScopeEnvironment());
  ~TFileTreeForm() override;

  TScopeTreeModel& Model() { return model_; }
  // Fills the tree from the conduit (the model's Load) unless LoadFrom was
  // already called; then opens the file-types dialog when asked to.
  void Prepare();
  bool openFileTypesAtOnce = false;
  // The confirmation of an override (tests answer it); the message dialog
  // when empty.
  std::function<TScopeTreeModel::TAnswer()> askOverride;
  // The file-types dialog (tests replace it).
  std::function<void()> openFileTypes;

  QTreeWidgetItem* ItemOf(int node) const;
  QRect StateIconRect(QTreeWidgetItem* item) const;
  // Shows the model's nodes below an item again (after changes).
  void RefreshItems();

  QTreeWidget* TreeView1 = nullptr;
  QLabel* OverrideWarningLabel = nullptr;
  QSpinBox* MaxScanUpDown = nullptr;
  QComboBox* MultiplierComboBox = nullptr;
  QLineEdit* CurrentFolderEdit = nullptr;
  QRadioButton* NoneRadioButton = nullptr;
  QRadioButton* NoContentRadioButton = nullptr;
  QRadioButton* ContentRadioButton = nullptr;
  QRadioButton* AllContentRadioButton = nullptr;
  QWidget* NetworkPanel = nullptr;
  QLineEdit* NetworkPathEdit = nullptr;
  QPushButton* NetworkPathBrowseButton = nullptr;
  QPushButton* NetworkPathAddButton = nullptr;
  QPushButton* WhitelistButton = nullptr;
  QPushButton* OKButton = nullptr;
  QPushButton* CancelButton = nullptr;
  QTimer* LazyFillTimer = nullptr;

 protected:
  void keyReleaseEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QTreeWidgetItem* AddItem(int node);
  void FillItemChildren(QTreeWidgetItem* item);
  void UpdateItem(QTreeWidgetItem* item);
  void UpdateControls();
  void Choose(int state);
  TScopeTreeModel::TAnswer AskOverride();
  void OKClicked();
  void LazyFill();

  TScopeTreeModel model_;
  std::map<int, QTreeWidgetItem*> items_;
  bool filling_ = false;
  bool loaded_ = false;
};

}  // namespace ondo
