#include "panes/panesinstall.h"

#include <QLayout>
#include <QLineEdit>
#include <algorithm>

#include <array>

#include "core/logs/crashreport.h"
#include "panes/header/customizepanel.h"
#include "panes/header/headerform.h"
#include "panes/header/headerpanel.h"
#include "panes/dialogs/addserverdlg.h"
#include "panes/header/headerstrip.h"
#include "panes/list/listpane.h"
#include "panes/list/serverrows.h"
#include "search/saved/savedsearch.h"
#include "search/client/serversearchdatabase.h"
#include "store/tabs/tabtable.h"

namespace ondo {
namespace {

struct WindowParts {
  THeaderForm* header = nullptr;
  QWidget* container = nullptr;
};

WindowParts* Parts(int32_t window) {
  static std::array<WindowParts, 2> parts{};
  return window >= 0 && window < 2 ? &parts[static_cast<size_t>(window)] : nullptr;
}

// The window whose table holds the record; -1 when none does.
int32_t WindowOf(const TTabInfo& tab) {
  for (int32_t window = 0; window < 2; ++window) {
    for (const TabInfoPtr& record : TabTable(window)) {
      if (record.get() == &tab) return window;
    }
  }
  return -1;
}

// The result list follows the rows of a server-search tab.
void InstallServerSearchRows() {
  TServerRowHooks hooks;
  hooks.isItemLoaded = [](int32_t databaseId, int32_t item) {
    auto* database = dynamic_cast<TServerSearchDatabase*>(FindDatabase(databaseId));
    return !database || database->ContainsItem(item);
  };
  SetServerRowHooks(std::move(hooks));
  SetServerRowsChangedHook([](int32_t) {
    if (TListPane* pane = StripListPane(0)) pane->viewport()->update();
  });
  InstallAddServerDialogLink();
}

}  // namespace

void SetHeaderForm(int32_t window, THeaderForm* form) {
  if (WindowParts* parts = Parts(window)) parts->header = form;
}

THeaderForm* HeaderForm(int32_t window) {
  WindowParts* parts = Parts(window);
  return parts ? parts->header : nullptr;
}

void SetStripContainer(int32_t window, QWidget* container) {
  if (WindowParts* parts = Parts(window)) parts->container = container;
}

QWidget* StripContainer(int32_t window) {
  WindowParts* parts = Parts(window);
  return parts ? parts->container : nullptr;
}

// --- the user-tab host ---

bool TPanesTabHost::HasHeaderForm(int32_t window) { return HeaderForm(window) != nullptr; }

std::function<QWidget*(int32_t, int32_t)>& ButtonMaker() {
  static std::function<QWidget*(int32_t, int32_t)> maker;
  return maker;
}

void SetTabButtonMaker(std::function<QWidget*(int32_t window, int32_t tabId)> maker) {
  ButtonMaker() = std::move(maker);
}

int32_t TPanesTabHost::AddTabButton(int32_t window, TTabInfo& tab) {
  THeaderForm* header = HeaderForm(window);
  if (!header || !header->TabBar()) return -1;
  QWidget* button = ButtonMaker() ? ButtonMaker()(window, tab.TabId) : nullptr;
  if (!button) button = tab.TabPanel.get();
  if (!button) return -1;
  TCustomizePanel* bar = header->TabBar();
  tab.TabButtonId = bar->AddControl(button);
  // The bar grows to hold the new button, up to the header's width.
  bar->resize(std::min(header->width(), bar->Layout().MaxRowWidth()), bar->Layout().Height());
  return tab.TabButtonId;
}

void TPanesTabHost::RemoveTabButton(int32_t window, TTabInfo& tab) {
  THeaderForm* header = HeaderForm(window);
  if (!header || !header->TabBar() || tab.TabButtonId < 0) return;
  header->TabBar()->Layout().HidePanel(tab.TabButtonId, true);
  header->TabBar()->Relayout();
  tab.TabButtonId = -1;
}

void TPanesTabHost::MakeTabCurrent(int32_t window, int32_t tabId) {
  if (THeaderForm* header = HeaderForm(window)) header->SelectTab(tabId, true);
}

void TPanesTabHost::SelectOtherTab(int32_t window) {
  THeaderForm* header = HeaderForm(window);
  if (!header) return;
  try {
    header->GoToAnyVisibleTab(header->CurrentTabId());
  } catch (const std::exception& error) {
    ReportException("SelectOtherTab", &error, false);
  }
}

std::function<QObject*(int32_t, const std::string&)>& ToolbarLookup() {
  static std::function<QObject*(int32_t, const std::string&)> lookup;
  return lookup;
}

void SetTabToolbarLookup(std::function<QObject*(int32_t window, const std::string& name)> lookup) {
  ToolbarLookup() = std::move(lookup);
}

bool TPanesTabHost::HasMainForm(int32_t window) {
  return HeaderForm(window) != nullptr && StripContainer(window) != nullptr;
}

QObject* TPanesTabHost::FindToolbar(int32_t window, const std::string& name) {
  return ToolbarLookup() ? ToolbarLookup()(window, name) : nullptr;
}

void TPanesTabHost::BuildHeaderPanels(int32_t window, TTabInfo& tab) {
  QWidget* container = StripContainer(window);
  if (!container) return;
  // A tab added while the window runs: its strip goes where the others are.
  TCustomizePanel* panel = ondo::BuildHeaderPanels(tab, window, container);
  if (panel && container->layout() && container->layout()->indexOf(panel) < 0) container->layout()->addWidget(panel);
}

// --- the search window's column panel ---

namespace {

// The search field of the tab's column with that caption; null when the
// column has no header panel.
QLineEdit* ColumnSearchEdit(const TTabInfo& tab, const std::string& caption) {
  for (const TColumnInfo& column : tab.Columns) {
    if (column.Caption == caption && column.HeaderPanel && column.HeaderPanel->Inner())
      return column.HeaderPanel->Inner()->Edit();
  }
  return nullptr;
}

}  // namespace

std::string TPanesSearchWindow::ColumnSearchText(int32_t window, const TTabInfo& tab, const std::string& caption) {
  if (QLineEdit* edit = ColumnSearchEdit(tab, caption)) return edit->text().toStdString();
  return THeadlessSearchWindow::ColumnSearchText(window, tab, caption);
}

void TPanesSearchWindow::SetColumnSearchText(int32_t window, const TTabInfo& tab, const std::string& caption,
                                             const std::string& text) {
  THeadlessSearchWindow::SetColumnSearchText(window, tab, caption, text);
  if (QLineEdit* edit = ColumnSearchEdit(tab, caption)) edit->setText(QString::fromStdString(text));
}

void TPanesSearchWindow::FitColumnSearchField(int32_t window, const TTabInfo& tab, const std::string& caption) {
  if (!TabCustomizePanel(tab)) return THeadlessSearchWindow::FitColumnSearchField(window, tab, caption);
  for (const TColumnInfo& column : tab.Columns) {
    if (column.Caption == caption && column.HeaderPanel) column.HeaderPanel->FitWidth();
  }
}

void TPanesSearchWindow::WriteColumns(const TTabInfo& tab, TSearchState& state) {
  const int32_t window = WindowOf(tab);
  if (!TabCustomizePanel(tab) || window < 0) return THeadlessSearchWindow::WriteColumns(tab, state);
  StoreColumnStates(window, tab, state);
}

void TPanesSearchWindow::LayOutColumns(const TTabInfo& tab, const TSearchState& state) {
  const int32_t window = WindowOf(tab);
  if (!TabCustomizePanel(tab) || window < 0) return THeadlessSearchWindow::LayOutColumns(tab, state);
  ApplyColumnStates(window, state);
}

int32_t TPanesSearchWindow::HeaderRowCount(const TTabInfo& tab) {
  TCustomizePanel* panel = TabCustomizePanel(tab);
  return panel ? std::max(1, panel->Layout().RowCount()) : THeadlessSearchWindow::HeaderRowCount(tab);
}

void InstallResultPanes() {
  static TPanesTabHost host;
  static TPanesSearchWindow window;
  TTabTableHooks hooks = CurrentTabTableHooks();
  hooks.createTabPanel = [](int32_t, TTabInfo& tab) { CreateTabPanel(tab); };
  SetTabTableHooks(std::move(hooks));
  SetUserTabHost(&host);
  SetSearchWindow(&window);
  InstallServerSearchRows();
}

}  // namespace ondo
