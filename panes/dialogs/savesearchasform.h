#pragma once
// TSaveSearchAsForm: "Save As" saves the search on screen as a new saved
// search under the name and folder the user picks (search/tree/treedialogs.h). The
// caller sets iconIndex before showing it modally. User-interface thread.
#include <QDialog>

class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace ondo {

class TTreeManager;
class TTreeNode;

class TSaveSearchAsForm : public QDialog {
 public:
  // The saved-searches manager outlives the dialog.
  explicit TSaveSearchAsForm(TTreeManager& savedSearches, QWidget* owner = nullptr);

  int iconIndex = -1;

  QLineEdit* NameEdit() const { return nameEdit_; }
  QTreeWidget* Folders() const { return folders_; }
  QPushButton* OkButton() const { return okButton_; }

 private:
  void Edit1Change();
  void OkayButtonClick();

  TTreeManager& manager_;
  QLineEdit* nameEdit_ = nullptr;
  QTreeWidget* folders_ = nullptr;
  QPushButton* okButton_ = nullptr;
};

}  // namespace ondo
