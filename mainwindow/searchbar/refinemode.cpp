#include "mainwindow/searchbar/refinemode.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <chrono>
#include <thread>

#include "mainwindow/window/mainform.h"
#include "mainwindow/searchbar/searchactivation.h"
#include "panes/header/customizepanel.h"
#include "panes/header/headerpanel.h"
#include "panes/header/headerstrip.h"
#include "store/tabs/tabtable.h"

namespace ondo {

namespace {

void ShowFields(const TTabInfo& tab, bool shown) {
  for (const TColumnInfo& column : tab.Columns) {
    if (column.HeaderPanel && column.HeaderPanel->Inner()) column.HeaderPanel->Inner()->Edit()->setVisible(shown);
  }
}

}  // namespace

int ColumnRowHeight(const TTabInfo& tab) {
  TCustomizePanel* panel = TabCustomizePanel(tab);
  if (!panel || panel->Layout().RowCount() == 0) return 0;
  return panel->Layout().RowsHeight(1);
}

void SetColumnRowHeight(const TTabInfo& tab, int height, bool animate, const std::function<void()>& repaint) {
  TCustomizePanel* panel = TabCustomizePanel(tab);
  if (!panel) return;
  ShowFields(tab, false);
  if (animate) {
    const int rows = std::max(1, panel->Layout().RowCount());
    const int step = (height - ColumnRowHeight(tab)) / 5;
    for (int i = 0; i < 5; ++i) {
      panel->setFixedHeight(std::max(0, panel->height() + step * rows));
      if (repaint) repaint();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
  panel->Layout().SetPanelHeights(height);
  panel->setMinimumHeight(0);
  panel->setMaximumHeight(QWIDGETSIZE_MAX);
  panel->Relayout();
  ShowFields(tab, true);
}

void SetRefineSearch(TMainForm& form, bool on, bool animate) {
  TSearchActivation& activation = form.Activation();
  activation.refineOn = on;
  if (QAbstractButton* button = form.findChild<QAbstractButton*>("RefineSearchButton")) button->setChecked(on);
  const TabInfoPtr tab = CurrentTabInfo(form.InterfaceIndex());
  if (!tab) return;
  QWidget* list = form.ListPane();
  SetColumnRowHeight(*tab, on ? kRefineRowHeight : kCaptionRowHeight, animate, [list] {
    if (list) list->repaint();
  });
}

void RunPendingRefine(TMainForm& form) {
  TSearchActivation& activation = form.Activation();
  if (!activation.refinePending) return;
  activation.refinePending = false;
  const TabInfoPtr tab = CurrentTabInfo(form.InterfaceIndex());
  SetRefineSearch(form, !(tab && ColumnRowHeight(*tab) == kRefineRowHeight), true);
}

}  // namespace ondo
