#pragma once
// "Customize": edits one bar's links of a TBarModel (mainwindow/commands/barmodel.h):
// the items of a category offered in the dialog, added before the selected
// link (or at the end), the selected link removed, moved up or down, or
// made to begin a group. Every change goes to the model at once (its
// link-change callback tells the owner); "Re&set" runs the bar's reset
// handler and shows the links again; Close ends the dialog. Given several
// bars, a "Toolbars" choice picks the one edited (the first at the start).
// The window offers it only in administration mode. User-interface thread.
#include <QDialog>
#include <functional>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;

namespace ondo {

class TBarModel;

// A bar the dialog edits, with its reset.
struct TCustomizedBar {
  std::string bar;
  std::function<void()> reset;
};

class TBarCustomizeForm : public QDialog {
 public:
  TBarCustomizeForm(TBarModel& model, std::string bar, std::function<void()> reset, QWidget* parent = nullptr);
  // At least one bar.
  TBarCustomizeForm(TBarModel& model, std::vector<TCustomizedBar> bars, QWidget* parent = nullptr);

  void CategoryChanged(int index);
  void AddClick();
  void RemoveClick();
  void MoveClick(int step);
  void BeginGroupClick(bool on);
  void ResetClick();
  // The bar edited from now on (an index of the bars given).
  void BarChanged(int index);
  const std::string& Bar() const { return bar_; }

  QComboBox* BarCombo = nullptr;  // hidden with a single bar
  QComboBox* CategoryCombo = nullptr;
  QListWidget* ItemList = nullptr;
  QListWidget* LinkList = nullptr;
  QPushButton* AddButton = nullptr;
  QPushButton* RemoveButton = nullptr;
  QPushButton* UpButton = nullptr;
  QPushButton* DownButton = nullptr;
  QCheckBox* BeginGroupCheck = nullptr;
  QPushButton* ResetButton = nullptr;
  QPushButton* CloseButton = nullptr;

 private:
  void ShowLinks(int select);
  TBarModel& model_;
  std::vector<TCustomizedBar> bars_;
  std::string bar_;
  std::function<void()> reset_;
  QLabel* linksLabel_ = nullptr;
};

}  // namespace ondo
