#pragma once
// "Manage Tabs": the window's tabs with a check box each (built-in tabs in
// grey, never left selected), "Add New" for a ".table" file and "Delete
// Selected" for a user tab; the list logic is TTabManagerModel. And
// "Scanning Table...", the small modal form shown while a table file is read
// in. User-interface thread only.
#include <QDialog>
#include <functional>
#include <memory>
#include <string>

#include "panes/dialogs/tabmanagermodel.h"

class QListWidget;
class QListWidgetItem;
class QPushButton;
class QTimer;

namespace ondo {

inline constexpr const char* kTableFileFilter = "Tables (*.table);;All Files (*)";

class TTabManager : public QDialog {
 public:
  // The host stays the caller's. A non-zero left or top places the window;
  // otherwise it is centred.
  TTabManager(ITabManagerHost& host, int32_t window, int left = 0, int top = 0, QWidget* parent = nullptr);

  // Asks for the file (the file dialog, unless a chooser is set), then adds
  // it behind the scanning form.
  void Button2Click();
  void DeleteSelectedButtonClick();
  void UpdateDeleteButton();
  int CheckedCount() const { return model_.CheckedCount(); }

  // Replaces the file dialog; "" is a cancel.
  void SetFileChooser(std::function<std::string()> chooser) { chooser_ = std::move(chooser); }

  QListWidget* ListView1 = nullptr;
  QPushButton* Button2 = nullptr;
  QPushButton* DeleteSelectedButton = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void Fill();
  void ListView1Change(QListWidgetItem* item);
  void AddItem(const TManagedTab& tab);

  TTabManagerModel model_;
  int32_t window_;
  int left_;
  int top_;
  bool filling_ = false;
  std::function<std::string()> chooser_;
};

// The options dialog's "Set Visible Tabs": the manager over the window's tab
// table, shown modally.
void OpenTabManager(int windowIndex);

// "Scanning Table...": 20 ms after it is shown it runs the add once (with
// the hourglass) and closes with OK.
class TScanTableForm : public QDialog {
 public:
  TScanTableForm(std::function<void()> add, QWidget* parent = nullptr);
  void Timer1Timer();

 private:
  std::function<void()> add_;
  QTimer* Timer1 = nullptr;
};

}  // namespace ondo
