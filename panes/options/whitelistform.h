#pragma once
// "Specify File Types": the document formats of "whitelist.xml" with a
// check box each (grouped formats below their group), and the user's extra
// extensions. Uses the process-wide format list of scanning/files/filetypes.h:
// a check-box change switches the format at once; Close (unless the
// administrator locked the section) takes the typed extensions, saves both
// settings, hands the new content extension list to the conduit and queues
// a restart of the file scanner's monitoring. Pressing a check box and
// dragging across others toggles each one passed; above or below the tree
// the list scrolls every 250 ms. Main thread only.
#include <QDialog>

#include <vector>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;

namespace ondo {

class TWhiteListForm : public QDialog {
 public:
  explicit TWhiteListForm(QWidget* parent = nullptr);

  // The format's item ("" none); the check box's rectangle of an item.
  QTreeWidgetItem* ItemOfFormat(const std::string& name) const;
  QRect CheckBoxRect(QTreeWidgetItem* item) const;
  void ToggleNode(QTreeWidgetItem* item);
  bool Locked() const { return locked_; }

  QLabel* Label2 = nullptr;
  QTreeWidget* WhiteListTreeView = nullptr;
  QPlainTextEdit* CustomWhiteListMemo = nullptr;
  QPushButton* SelectAllButton = nullptr;
  QPushButton* DeselectAllButton = nullptr;
  QPushButton* CloseButton = nullptr;
  QTimer* ScrollTimer = nullptr;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void Fill();
  void SetNodeState(QTreeWidgetItem* item, bool checked, bool withChildren);
  void UpdateGroup(QTreeWidgetItem* group);
  void SetAllNodes(bool checked);
  void EndDrag();
  void CloseClicked();

  bool locked_ = false;
  bool dragging_ = false;
  QTreeWidgetItem* lastToggled_ = nullptr;
  int scroll_ = 0;  // -1 up, 1 down
};

}  // namespace ondo
