#pragma once
// "Export Results": writes the current tab's result rows, in the order the
// result list shows them, to a delimited text file (panes/list/exportlines.h for
// the lines). User-interface thread only: the rows are read while the dialog
// runs its export, with the wait cursor and pending events run every 100
// rows so that "Cancel" stops it (the rows written so far are saved).
//
// "Export to Excel" writes a new workbook (panes/list/exportworkbook.h) in the
// product temp folder and opens it with the desktop's program for .xlsx; the
// button is enabled only when the desktop has one.
#include <QDialog>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "panes/list/exportlines.h"

class QButtonGroup;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;

namespace ondo {

// What is exported: the result list's walk, the tab's columns and the
// display text of a field. The items stay the caller's. The rows are
// collected inside `resultAccess` (the window's result access, which hands
// the walk its list and keeps the results from changing meanwhile); without
// one they are collected as they are.
struct TExportSource {
  IExportItems* items = nullptr;
  std::function<void(const std::function<void()>& body)> resultAccess;
  std::vector<TExportColumn> columns;
  TExportFieldText fieldText;
};

// Whether the desktop has a program for workbooks; tests install their own
// (an empty probe restores the desktop's associations).
void SetWorkbookProgramProbe(std::function<bool()> probe);

class TExportXlsForm : public QDialog {
 public:
  TExportXlsForm(int windowIndex, TExportSource source, QWidget* parent = nullptr);

  // Asks for the file (the save dialog, unless a chooser is set), writes
  // it and closes with OK; a cancelled save dialog changes nothing. A file
  // that cannot be written gives an error box.
  void SaveCSVButtonClick();
  void CancelButtonClick();
  // Writes the workbook and opens it; any failure gives the error box.
  // Closes with OK, unless Cancel stopped the rows.
  void ExportXLSButtonClick();
  // The name chosen and the filter's index (0 .txt, 1 .csv); "" cancels.
  void SetSaveChooser(std::function<std::pair<std::string, int>()> chooser) { chooser_ = std::move(chooser); }
  // Runs after each progress step; a test presses Cancel from here.
  void SetProgressProbe(std::function<void(int)> probe) { probe_ = std::move(probe); }

  TColumnOrder BuildColumnOrder() const;
  char Delimiter() const;

  QRadioButton* AllColumnsRadioButton = nullptr;
  QRadioButton* VisibleRadioButton = nullptr;
  QRadioButton* AllRadioButton = nullptr;
  QRadioButton* CountRadioButton = nullptr;
  QLineEdit* RowCountEdit = nullptr;
  QRadioButton* TabRadioButton = nullptr;
  QRadioButton* CommaRadioButton = nullptr;
  QRadioButton* SemicolonRadioButton = nullptr;
  QRadioButton* SpaceRadioButton = nullptr;
  QRadioButton* OtherRadioButton = nullptr;
  QLineEdit* OtherDelimiterEdit = nullptr;
  QProgressBar* ExportProgressBar = nullptr;
  QPushButton* ExportXLSButton = nullptr;
  QPushButton* SaveCSVButton = nullptr;
  QPushButton* CancelButton = nullptr;

 private:
  void EnableExportControls(bool enabled);
  bool ExportToTextFile(const std::string& path, char delimiter, TExportTarget target);
  std::vector<std::vector<std::string>> CollectRows();

  int windowIndex_;
  TExportSource source_;
  bool cancelled_ = false;
  bool exporting_ = false;
  std::vector<std::pair<QWidget*, bool>> disabled_;
  std::function<std::pair<std::string, int>()> chooser_;
  std::function<void(int)> probe_;
};

}  // namespace ondo
