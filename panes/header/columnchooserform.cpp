/*
 * Keeps two list widgets in step with a TColumnChooser, which holds the real lists and edits the
 * tab's layout. Prepare binds a chooser to a window's current tab and fills the widgets; Execute
 * does that and then shows the dialog modally. A button handler asks the chooser for a change and,
 * when one took place, rebuilds both lists through ShowLists and sets the highlight.
 */
#include "panes/header/columnchooserform.h"

#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include "core/messages.h"
#include "core/widgets/messagewidgets.h"
#include "panes/header/customizepanel.h"
#include "panes/header/headerpanel.h"
#include "panes/header/headerstrip.h"
#include "panes/list/listpane.h"
#include "platform/messagebox.h"
#include "search/saved/searchselection.h"
#include "store/tabs/tabtable.h"

namespace ondo {

TColumnChooserForm::TColumnChooserForm(QWidget* owner) : QDialog(owner) {
  setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
  setFixedSize(418, 342);
  QString title = QStringLiteral("Column Layout");
  const std::string& name = CurSearchSelectionInfo().GetName();
  if (!name.empty()) title += " - " + QString::fromStdString(name);
  setWindowTitle(title);
  (new QLabel("Select and order the columns for this search.", this))->setGeometry(12, 10, 390, 18);
  (new QLabel("Available columns:", this))->setGeometry(12, 36, 140, 18);
  (new QLabel("Selected columns:", this))->setGeometry(206, 36, 140, 18);
  AvailableList = new QListWidget(this);
  AvailableList->setGeometry(12, 56, 130, 230);
  SelectedList = new QListWidget(this);
  SelectedList->setGeometry(206, 56, 130, 230);
  SelectButton = new QPushButton(">>", this);
  SelectButton->setGeometry(150, 120, 48, 26);
  RemoveButton = new QPushButton("<<", this);
  RemoveButton->setGeometry(150, 156, 48, 26);
  MoveUpButton = new QPushButton("Move Up", this);
  MoveUpButton->setGeometry(342, 120, 70, 26);
  MoveDownButton = new QPushButton("Move Down", this);
  MoveDownButton->setGeometry(342, 156, 70, 26);
  auto* bevel = new QFrame(this);
  bevel->setFrameShape(QFrame::HLine);
  bevel->setGeometry(12, 294, 394, 4);
  OKButton = new QPushButton("OK", this);
  OKButton->setGeometry(330, 306, 76, 26);
  OKButton->setDefault(true);
  SelectButton->setEnabled(false);
  RemoveButton->setEnabled(false);
  // No chooser exists until Prepare has run, so these handlers and UpdateButtons test chooser_
  // before using it.
  connect(SelectButton, &QPushButton::clicked, this, [this] { SelectButtonClick(); });
  connect(RemoveButton, &QPushButton::clicked, this, [this] { RemoveButtonClick(); });
  connect(MoveUpButton, &QPushButton::clicked, this, [this] { MoveUpButtonClick(); });
  connect(MoveDownButton, &QPushButton::clicked, this, [this] { MoveDownButtonClick(); });
  connect(OKButton, &QPushButton::clicked, this, [this] { done(QDialog::Accepted); });
  connect(AvailableList, &QListWidget::currentRowChanged, this, [this] { UpdateButtons(); });
  connect(SelectedList, &QListWidget::currentRowChanged, this, [this] { UpdateButtons(); });
}

TColumnChooserForm::~TColumnChooserForm() = default;

bool TColumnChooserForm::Prepare(int32_t window) {
  window_ = window;
  const TabInfoPtr tab = CurrentTabInfo(window);
  TCustomizePanel* panel = tab ? TabCustomizePanel(*tab) : nullptr;
  if (!panel) return false;
  // Only a column with a header panel can match an id. The lambda holds its own tab pointer, so
  // lookups stay with this tab even if another becomes current.
  const auto captionOf = [tab](int32_t id, std::string& caption) {
    for (const TColumnInfo& column : tab->Columns) {
      if (column.HeaderPanel && column.HeaderPanel->subPanelId == id) {
        caption = column.Caption;
        return true;
      }
    }
    return false;
  };
  // The strip is placed first, then the list columns are refreshed, and the repaint is asked for
  // last so that it draws the new columns.
  const auto changed = [window, panel] {
    panel->Relayout();
    RefreshListColumns(window);
    if (TListPane* pane = StripListPane(window)) pane->viewport()->update();
  };
  // The chooser keeps a reference to the panel's layout, so the panel must outlive it. Calling
  // Prepare again replaces the chooser with one for the tab current at that time.
  chooser_ = std::make_unique<TColumnChooser>(panel->Layout(), captionOf, changed);
  chooser_->Fill();
  ShowLists();
  return true;
}

int TColumnChooserForm::Execute(int32_t window) {
  if (!Prepare(window)) return 0;
  TDialogForm form(this);
  return ShowModalTracked(form, 1, true);
}

// Clearing a list loses its current row, so both rows are saved first and then restored, clamped
// to the new length: row 4 of five entries becomes min(4, 3) = 3 when one has gone, and -1 stays
// -1.
void TColumnChooserForm::ShowLists() {
  const int available = AvailableList->currentRow();
  const int selected = SelectedList->currentRow();
  AvailableList->clear();
  for (const TChooserEntry& entry : chooser_->Available()) {
    auto* item = new QListWidgetItem(QString::fromStdString(entry.caption), AvailableList);
    item->setData(Qt::UserRole, entry.data);
    if (entry.Chosen()) item->setForeground(QColor(128, 128, 128));
  }
  SelectedList->clear();
  for (const TChooserEntry& entry : chooser_->Selected()) {
    auto* item = new QListWidgetItem(QString::fromStdString(entry.caption), SelectedList);
    item->setData(Qt::UserRole, entry.data);
  }
  AvailableList->setCurrentRow(std::min(available, AvailableList->count() - 1));
  SelectedList->setCurrentRow(std::min(selected, SelectedList->count() - 1));
  // The row signals stay silent when the row does not change, so the buttons are refreshed
  // explicitly.
  UpdateButtons();
}

void TColumnChooserForm::UpdateButtons() {
  if (!chooser_) return;
  const int available = AvailableList->currentRow();
  // Row signals can call this halfway through ShowLists, when widget and chooser differ in length;
  // the bound keeps the index inside the chooser's list.
  const bool canAdd = available >= 0 && available < static_cast<int>(chooser_->Available().size()) &&
                      !chooser_->Available()[static_cast<size_t>(available)].Chosen();
  const int selected = SelectedList->currentRow();
  const int count = SelectedList->count();
  SelectButton->setEnabled(canAdd);
  RemoveButton->setEnabled(selected >= 0);
  MoveUpButton->setEnabled(selected > 0);
  // With three entries, row 0 can only move down, row 2 only up, and row 1 both ways.
  MoveDownButton->setEnabled(selected >= 0 && selected < count - 1);
}

void TColumnChooserForm::SelectButtonClick() {
  if (!chooser_ || !chooser_->Add(AvailableList->currentRow())) return;
  ShowLists();
  SelectedList->setFocus();
  // Add puts the column first in the selected list, so row 0 is the one just added.
  SelectedList->setCurrentRow(0);
}

void TColumnChooserForm::RemoveButtonClick() {
  if (!chooser_) return;
  int32_t now = -1;
  switch (chooser_->Remove(SelectedList->currentRow(), now)) {
    case TColumnChooser::TRemoveResult::kLastColumn:
      ShowMessageBox(0, kLastColumnText, "Notice", platform::MB_OK, platform::IDOK);
      return;
    case TColumnChooser::TRemoveResult::kNothing:
      return;
    case TColumnChooser::TRemoveResult::kRemoved:
      ShowLists();
      SelectedList->setFocus();
      // Replaces the row ShowLists restored with the one Remove worked out.
      SelectedList->setCurrentRow(now);
      UpdateButtons();
      return;
  }
}

void TColumnChooserForm::MoveUpButtonClick() {
  if (!chooser_) return;
  const int32_t now = chooser_->MoveUp(SelectedList->currentRow());
  if (now < 0) return;
  ShowLists();
  SelectedList->setFocus();
  // ShowLists put the highlight back on the old row number, which now holds the neighbour. Moving
  // it along with the column lets repeated clicks keep moving the same one.
  SelectedList->setCurrentRow(now);
}

void TColumnChooserForm::MoveDownButtonClick() {
  if (!chooser_) return;
  const int32_t now = chooser_->MoveDown(SelectedList->currentRow());
  if (now < 0) return;
  ShowLists();
  SelectedList->setFocus();
  SelectedList->setCurrentRow(now);
}

}  // namespace ondo
