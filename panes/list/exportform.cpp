/*
 * Builds the export dialog and runs its two exports. Both buttons take the same path: the controls
 * are disabled, CollectRows walks the results with the chosen columns and row count, the rows go
 * to a text file or a workbook, and the controls come back. Events run during the walk, so a
 * Cancel click can arrive in the middle of it; cancelled_ carries it to the loop, and exporting_
 * tells the click handler whether a walk is running.
 */
#include "panes/list/exportform.h"

#include <QApplication>
#include <QButtonGroup>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "core/associations.h"
#include "core/messages.h"
#include "core/shell.h"
#include "core/tempfiles.h"
#include "panes/list/exportworkbook.h"
#include "platform/messagebox.h"

namespace ondo {

namespace {

// SaveCSVButtonClick recognises the second filter by its leading word "Comma", so that word and
// the test there must change together.
constexpr const char* kSaveFilters = "Text files (*.txt);;Comma separated files (*.csv)";

QGroupBox* Group(const char* title, std::initializer_list<QWidget*> widgets, QWidget* parent) {
  auto* group = new QGroupBox(title, parent);
  auto* layout = new QVBoxLayout(group);
  for (QWidget* widget : widgets) layout->addWidget(widget);
  return group;
}

// Returns a reference to one function-local object, so the setter and the reader share the same
// probe and it is constructed on first use.
std::function<bool()>& WorkbookProbe() {
  static std::function<bool()> probe;
  return probe;
}

// A set probe replaces the desktop lookup entirely. The form asks once, in its constructor, so a
// probe has to be installed before the form is created.
bool DesktopHasWorkbookProgram() {
  return WorkbookProbe() ? WorkbookProbe()() : DefaultAppForMimeType(kWorkbookMimeType).has_value();
}

}  // namespace

void SetWorkbookProgramProbe(std::function<bool()> probe) { WorkbookProbe() = std::move(probe); }

TExportXlsForm::TExportXlsForm(int windowIndex, TExportSource source, QWidget* parent)
    : QDialog(parent), windowIndex_(windowIndex), source_(std::move(source)) {
  setWindowTitle("Export Results");
  AllColumnsRadioButton = new QRadioButton("All", this);
  VisibleRadioButton = new QRadioButton("Visible only", this);
  AllRadioButton = new QRadioButton("All or maximum allowed", this);
  CountRadioButton = new QRadioButton("Number to export", this);
  RowCountEdit = new QLineEdit(this);
  // Five digits allow more than the row limit; ExportRowCount lowers the number later. Typing
  // 70000 with 80000 results exports 65535 rows.
  RowCountEdit->setValidator(new QIntValidator(0, 99999, RowCountEdit));
  RowCountEdit->setMaxLength(5);
  auto* countRow = new QWidget(this);
  auto* countLayout = new QHBoxLayout(countRow);
  countLayout->setContentsMargins(0, 0, 0, 0);
  countLayout->addWidget(CountRadioButton);
  countLayout->addWidget(RowCountEdit);
  countLayout->addWidget(new QLabel("(Max: 65535)", countRow));
  TabRadioButton = new QRadioButton("Tab", this);
  CommaRadioButton = new QRadioButton("Comma", this);
  SemicolonRadioButton = new QRadioButton("Semicolon", this);
  SpaceRadioButton = new QRadioButton("Space", this);
  OtherRadioButton = new QRadioButton("Other", this);
  OtherDelimiterEdit = new QLineEdit(this);
  OtherDelimiterEdit->setMaxLength(1);
  auto* otherRow = new QWidget(this);
  auto* otherLayout = new QHBoxLayout(otherRow);
  otherLayout->setContentsMargins(0, 0, 0, 0);
  otherLayout->addWidget(OtherRadioButton);
  otherLayout->addWidget(OtherDelimiterEdit);
  // Each group's buttons exclude each other, wherever their rows put them.
  for (const auto& buttons : {std::vector<QRadioButton*>{AllColumnsRadioButton, VisibleRadioButton},
                              std::vector<QRadioButton*>{AllRadioButton, CountRadioButton},
                              std::vector<QRadioButton*>{TabRadioButton, CommaRadioButton, SemicolonRadioButton,
                                                         SpaceRadioButton, OtherRadioButton}}) {
    // Qt makes radio buttons exclusive only among siblings of one parent. "Number to export" and
    // "Other" sit inside row widgets of their own, so without a button group they could stay
    // checked beside another choice.
    auto* group = new QButtonGroup(this);
    for (QRadioButton* button : buttons) group->addButton(button);
    buttons.front()->setChecked(true);
  }
  // The boxes choose their own radio button when typed into.
  connect(RowCountEdit, &QLineEdit::textEdited, this, [this] { CountRadioButton->setChecked(true); });
  // textEdited is emitted for the user's typing only; a setText call from code leaves the radio
  // choice as it was.
  connect(OtherDelimiterEdit, &QLineEdit::textEdited, this, [this] { OtherRadioButton->setChecked(true); });

  ExportProgressBar = new QProgressBar(this);
  ExportXLSButton = new QPushButton("Export to Excel", this);
  // EnableExportControls restores the state found before an export, so a button disabled here
  // stays disabled afterwards.
  ExportXLSButton->setEnabled(DesktopHasWorkbookProgram());
  connect(ExportXLSButton, &QPushButton::clicked, this, [this] { ExportXLSButtonClick(); });
  SaveCSVButton = new QPushButton("Export to File", this);
  CancelButton = new QPushButton("Cancel", this);
  connect(SaveCSVButton, &QPushButton::clicked, this, [this] { SaveCSVButtonClick(); });
  connect(CancelButton, &QPushButton::clicked, this, [this] { CancelButtonClick(); });

  auto* groups = new QGridLayout;
  groups->addWidget(Group("Columns", {AllColumnsRadioButton, VisibleRadioButton}, this), 0, 0);
  groups->addWidget(Group("Rows", {AllRadioButton, countRow}, this), 1, 0);
  groups->addWidget(
      Group("Delimiters", {TabRadioButton, CommaRadioButton, SemicolonRadioButton, SpaceRadioButton, otherRow}, this),
      0, 1, 2, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(ExportXLSButton);
  buttons->addWidget(SaveCSVButton);
  buttons->addStretch(1);
  buttons->addWidget(CancelButton);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(groups);
  layout->addWidget(ExportProgressBar);
  layout->addLayout(buttons);
}

TColumnOrder TExportXlsForm::BuildColumnOrder() const {
  // The qualifier is required: inside the class the plain name finds this member, not the free
  // function.
  return ondo::BuildColumnOrder(source_.columns, VisibleRadioButton->isChecked());
}

char TExportXlsForm::Delimiter() const {
  // The button group lets at most one of these tests succeed, so their order does not matter. With
  // none checked, kNone reaches ExportDelimiter and gives a blank.
  TDelimiterChoice choice = TDelimiterChoice::kNone;
  if (SpaceRadioButton->isChecked()) choice = TDelimiterChoice::kSpace;
  if (CommaRadioButton->isChecked()) choice = TDelimiterChoice::kComma;
  if (SemicolonRadioButton->isChecked()) choice = TDelimiterChoice::kSemicolon;
  if (TabRadioButton->isChecked()) choice = TDelimiterChoice::kTab;
  if (OtherRadioButton->isChecked()) choice = TDelimiterChoice::kOther;
  return ExportDelimiter(choice, OtherDelimiterEdit->text().toStdString());
}

void TExportXlsForm::EnableExportControls(bool enabled) {
  if (!enabled) {
    // Each control is stored with its enabled state, and the second call puts exactly that back.
    // Calls must come in pairs, false then true: a second disabling call would record every
    // control as disabled.
    disabled_.clear();
    // Only the controls themselves: none of them holds another.
    std::vector<QWidget*> controls;
    for (QWidget* widget : findChildren<QRadioButton*>()) controls.push_back(widget);
    for (QWidget* widget : findChildren<QLineEdit*>()) controls.push_back(widget);
    for (QWidget* widget : findChildren<QPushButton*>()) controls.push_back(widget);
    for (QWidget* widget : controls) {
      // Cancel has to stay clickable, since it is what stops a running walk.
      if (widget == CancelButton) continue;
      disabled_.emplace_back(widget, widget->isEnabled());
      widget->setEnabled(false);
    }
    return;
  }
  for (const auto& [widget, wasEnabled] : disabled_) widget->setEnabled(wasEnabled);
  disabled_.clear();
}

std::vector<std::vector<std::string>> TExportXlsForm::CollectRows() {
  // Without a walk there is not even a header line. ExportXLSButtonClick treats that empty result
  // as a failure.
  if (!source_.items) return {};
  TExportProgress progress;
  progress.rowsWritten = [this](int written) {
    ExportProgressBar->setValue(written);
    if (probe_) probe_(written);
  };
  // This is where a waiting Cancel click is delivered and sets cancelled_; CollectExportRows asks
  // for the flag right afterwards.
  progress.pumpEvents = [] { QCoreApplication::processEvents(); };
  progress.cancelled = [this] { return cancelled_; };
  std::vector<std::vector<std::string>> lines;
  // The lambda captures locals by reference and fills lines, so resultAccess must run it before
  // returning and must not keep it. The count is taken inside too, so that it belongs to the same
  // results as the walk.
  const auto collect = [&] {
    const int rows = ExportRowCount(source_.items->Count(), CountRadioButton->isChecked(),
                                    RowCountEdit->text().trimmed().toStdString());
    // A range of 0 to 0 would turn a Qt progress bar into a busy indicator, so an empty export
    // uses 0 to 1.
    ExportProgressBar->setRange(0, std::max(rows, 1));
    QApplication::setOverrideCursor(Qt::WaitCursor);
    lines = CollectExportRows(*source_.items, source_.columns, BuildColumnOrder(), rows, source_.fieldText, progress);
    QApplication::restoreOverrideCursor();
  };
  if (source_.resultAccess) {
    source_.resultAccess(collect);
  } else {
    collect();
  }
  return lines;
}

bool TExportXlsForm::ExportToTextFile(const std::string& path, char delimiter, TExportTarget target) {
  if (!source_.items) return false;
  const bool saved = SaveExportText(path, ExportText(CollectRows(), delimiter, target));
  // Progress arrives only every 10 rows: with 25 rows the bar stands at 20 until this line fills
  // it.
  ExportProgressBar->setValue(ExportProgressBar->maximum());
  return saved;
}

void TExportXlsForm::SaveCSVButtonClick() {
  EnableExportControls(false);
  std::pair<std::string, int> chosen;
  if (chooser_) {
    chosen = chooser_();
  } else {
    QString filter;
    chosen.first = QFileDialog::getSaveFileName(this, "Save As", QString(), kSaveFilters, &filter).toStdString();
    chosen.second = filter.startsWith("Comma") ? 1 : 0;
  }
  // An empty name means the save dialog was cancelled. The controls come back and the form stays
  // open for another try.
  if (chosen.first.empty()) {
    EnableExportControls(true);
    return;
  }
  // While this is set, CancelButtonClick only raises its flag, so the dialog is not closed
  // underneath the loop that is still using it.
  exporting_ = true;
  const std::string path = ExportFileName(chosen.first, chosen.second);
  // A cancelled walk is still written, with the rows it had, and the form then closes as after a
  // full export.
  const bool saved = ExportToTextFile(path, Delimiter(), ExportTargetOf(chosen.second));
  exporting_ = false;
  EnableExportControls(true);
  if (!saved) ShowMessageDialog("Cannot write " + path, TMsgDlgType::Error, mbOK, 0, 0);
  accept();
}

void TExportXlsForm::ExportXLSButtonClick() {
  EnableExportControls(false);
  exporting_ = true;
  const auto rows = CollectRows();
  exporting_ = false;
  // Unlike the text export, a cancelled workbook is dropped: nothing is written and the form stays
  // open.
  if (cancelled_) {
    EnableExportControls(true);
    return;
  }
  // Skips the same positions as CollectExportRows, so kinds[i] describes field i of every row. The
  // radio buttons are disabled during the walk, so the order built here matches the one used
  // there.
  std::vector<int32_t> kinds;
  for (int column : BuildColumnOrder())
    if (column >= 0 && column < static_cast<int>(source_.columns.size())) kinds.push_back(source_.columns[column].kind);
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const std::string path = UniqueTempPath("results.xlsx", false);
  // The tests run left to right, so no workbook is started without a path or without rows.
  const bool written = !path.empty() && !rows.empty() && WriteExportWorkbook(path, rows, kinds);
  QApplication::restoreOverrideCursor();
  if (written)
    OpenWithAssociatedApp(path);
  else
    ShowMessageBox(0, kExcelExportFailed, "Error", platform::MB_OK | platform::MB_ICONERROR, 0);
  EnableExportControls(true);
  accept();
}

void TExportXlsForm::CancelButtonClick() {
  // The flag is set in both cases, but the dialog is rejected only when no walk is running;
  // otherwise the export method decides how the form ends.
  cancelled_ = true;
  if (!exporting_) reject();
}

}  // namespace ondo
