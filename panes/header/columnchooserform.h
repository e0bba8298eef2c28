#pragma once
// TColumnChooserForm: the modal "Column Layout" dialog over the current
// tab's strip of a window (rules in panes/header/columnchooser.h). Every button
// changes the strip and the list at once; OK closes; there is no Cancel.
// Entries carry id | 65536 (chosen) in Qt::UserRole; chosen ones are grey.
// Removing the last column shows the notice "You must always have at least
// one column." and changes nothing. Buttons pressed with nothing selected
// do nothing. User-interface thread.
#include <QDialog>
#include <memory>

#include "panes/header/columnchooser.h"

class QListWidget;
class QPushButton;

namespace ondo {

class TColumnChooserForm : public QDialog {
 public:
  explicit TColumnChooserForm(QWidget* owner = nullptr);
  ~TColumnChooserForm() override;

  // Fills the lists from the window's current tab and shows the form
  // modally (ShowModalTracked, default 1); its result. 0 when the window
  // has no current tab with a strip.
  int Execute(int32_t window);
  // Fills the lists without showing the form (Execute's first step).
  bool Prepare(int32_t window);

  QListWidget* AvailableList = nullptr;
  QListWidget* SelectedList = nullptr;
  QPushButton* SelectButton = nullptr;
  QPushButton* RemoveButton = nullptr;
  QPushButton* MoveUpButton = nullptr;
  QPushButton* MoveDownButton = nullptr;
  QPushButton* OKButton = nullptr;

  void SelectButtonClick();
  void RemoveButtonClick();
  void MoveUpButtonClick();
  void MoveDownButtonClick();

 private:
  void ShowLists();
  void UpdateButtons();

  int32_t window_ = 0;
  std::unique_ptr<TColumnChooser> chooser_;
};

}  // namespace ondo
