/*
 * Builds the column headers of a tab and keeps the window's result list in step with them. The
 * customise panel's layout holds the order, rows and widths of the columns: a drag, a resize or a
 * best fit changes it first, and RefreshListColumns then copies it into the list pane. The pane is
 * found by window number, so it must be registered before the list can follow. The panel's
 * callbacks are set once, when the panel is made, and find the tab record again by its id. Storing
 * and applying column states carry the same layout to and from a saved search.
 */
#include "panes/header/headerstrip.h"

#include <QPainter>
#include <QPointer>
#include <array>
#include <memory>
#include <span>
#include <stdexcept>

#include "core/logs/usagelog.h"
#include "core/startupservices.h"
#include "core/widgets/windowhelpers.h"
#include "panes/header/customizepanel.h"
#include "panes/header/headerlogic.h"
#include "panes/header/headerpanel.h"
#include "panes/list/listpane.h"
#include "panes/mainformlink.h"
#include "panes/resourcebitmaps.h"
#include "search/saved/savedsearch.h"
#include "store/tabs/columnsets.h"
#include "store/tabs/tabtable.h"

namespace ondo {
namespace {

// One slot per window, null until a pane is registered. The pointers are not owned.
std::array<TListPane*, 2>& Panes() {
  static std::array<TListPane*, 2> panes{};
  return panes;
}

// A widget kept in a tab record: freed with the record unless Qt freed it
// first (with its parent).
template <class T>
std::shared_ptr<T> Kept(T* widget) {
  // The deleter goes by this guard and ignores its raw argument, which may point to a widget
  // already destroyed. The delete is put off to the event loop, so releasing a record inside one
  // of the widget's own events does not destroy it there.
  QPointer<T> guard(widget);
  return std::shared_ptr<T>(widget, [guard](T*) {
    if (guard) guard->deleteLater();
  });
}

void RepaintList(int32_t window) {
  if (TListPane* pane = StripListPane(window)) pane->viewport()->update();
}

void RepaintHeaders(const TTabInfo& tab) {
  for (const TColumnInfo& column : tab.Columns) {
    if (column.HeaderPanel && column.HeaderPanel->Inner()) column.HeaderPanel->Inner()->update();
  }
}

// A built-in tab's strip shows the tab's default columns, in their order
// at their widths, until a saved search lays it out; its other columns
// wait hidden in table order. A tab that lacks one of them (its record was
// given other columns) shows all it has.
void ApplyDefaultColumns(const TTabInfo& tab, TPanelLayout& layout) {
  const std::span<const char* const> captions = DefaultTabColumns(tab.TabId);
  std::vector<TColSearchState> states;
  for (size_t place = 0; place < captions.size(); ++place) {
    for (int32_t index = 0; index < tab.ColumnCount(); ++index) {
      const TColumnInfo& column = tab.Columns[static_cast<size_t>(index)];
      if (column.Caption != captions[place] || !column.HeaderPanel) continue;
      TColSearchState& state = states.emplace_back();
      // Here the position is the sub-panel's id, which names the column to the layout, while
      // ColIndex is its place among the defaults.
      state.ColumnPosition = column.HeaderPanel->subPanelId;
      state.Width = column.Width;
      state.ColIndex = static_cast<int32_t>(place);
      break;
    }
  }
  if (states.size() != captions.size()) return;
  // Pointers are taken only once the vector is complete, since adding a state could move the
  // earlier ones.
  std::vector<const TColSearchState*> pointers;
  for (const TColSearchState& state : states) pointers.push_back(&state);
  layout.ApplyColumnStates(pointers);
}

void SaveCurrentSearch(int32_t window) {
  if (TMainFormLink* link = MainFormLink(window)) link->SaveCurrentSearch();
}

void WriteTabStateDiagnostics(int32_t window, const TSearchState& state) {
  const std::string stars(20, '*');
  WriteLogLine(stars, true);
  WriteLogLine("Error loading tab states.", true);
  WriteLogLine("Name: " + state.TabName, true);
  WriteLogLine("Filename: " + state.FileName(), true);
  WriteLogLine("Folderpath: " + state.Folder(), true);
  WriteLogLine("NumTabs: " + std::to_string(TabTableLength(window)), true);
  {
    // The lock covers only this block, which copies the table and logs the names; it is released
    // before the closing lines are written.
    std::lock_guard guard(TabTableLock());
    const std::vector<TabInfoPtr> tabs = TabTable(window);
    for (size_t n = 0; n < tabs.size(); ++n) {
      WriteLogLine("g_tabs[" + std::to_string(n) + "].name: " + tabs[n]->Name, true);
    }
  }
  WriteLogLine(std::string("g_isVantrelClosing: ") + (ProgramClosing() ? "True" : "False"), true);
  WriteLogLine(stars, true);
}

}  // namespace

void PaintHeaderFillers(const TCustomizePanel& panel, QPainter& painter) {
  const TPanelLayout& layout = panel.Layout();
  try {
    // The pictures are loaded before the first row is painted, so a missing one leaves no row half
    // filled.
    const QImage left = LoadResourceBitmap("LeftHeaderFillerImage");
    const QImage middle = LoadResourceBitmap("MidHeaderFillerImage");
    const QImage right = LoadResourceBitmap("RightHeaderFillerImage");
    for (int32_t row = 0; row < layout.RowCount(); ++row) {
      const int32_t used = layout.RowWidth(row);
      if (used >= panel.width()) continue;
      // The filler starts where the row's columns end, shifted by the scroll offset: with 400
      // used, an offset of -50 and a panel 600 wide, it covers 350 to 600.
      const int32_t from = std::max(0, used + panel.ScrollX());
      DrawThreePieceImage(painter, QRect(from, layout.RowsHeight(row), panel.width() - from, 35), left, 0, middle, 0,
                          right, 0);
    }
  } catch (const std::exception&) {
    // No filler pictures: the panel's colour shows.
  }
}

void SetStripListPane(int32_t window, TListPane* pane) {
  // A window number outside 0 and 1 is ignored. Since the slot is a plain pointer, null must be
  // set here before the pane is destroyed.
  if (window >= 0 && window < 2) Panes()[static_cast<size_t>(window)] = pane;
}

TListPane* StripListPane(int32_t window) {
  return window >= 0 && window < 2 ? Panes()[static_cast<size_t>(window)] : nullptr;
}

TCustomizePanel* TabCustomizePanel(const TTabInfo& tab) {
  // Null both when the tab has no panel yet and when the object kept there is of another type.
  return dynamic_cast<TCustomizePanel*>(tab.CustomizePanel.get());
}

void CreateTabPanel(TTabInfo& tab) {
  if (!tab.TabPanel) tab.TabPanel = Kept(new TTabPanel);
}

// Can be called again for the same tab: an existing panel and its headers are kept and only bound
// anew to their columns, and `container` then has no effect.
TCustomizePanel* BuildHeaderPanels(TTabInfo& tab, int32_t window, QWidget* container) {
  TCustomizePanel* panel = TabCustomizePanel(tab);
  const bool made = !panel;
  if (!panel) {
    panel = new TCustomizePanel(container);
    panel->windowIndex = window;
    panel->hide();
    panel->setAutoFillBackground(true);
    QPalette palette = panel->palette();
    palette.setColor(QPalette::Window, QColor(198, 195, 198));
    panel->setPalette(palette);
    tab.CustomizePanel = Kept<QObject>(panel);
    TPanelLayout& layout = panel->Layout();
    layout.allowNewRows = true;
    // The callbacks keep the id and not the record. The record owns the panel, so a shared pointer
    // held here would keep both alive for good, and a plain reference could outlive the record.
    const int32_t tabId = tab.TabId;
    const auto rowsChanged = [window, panel] {
      ApplyHeaderRowCount(panel->Layout().RowCount(), window);
      RepaintList(window);
    };
    layout.onRowAdded = rowsChanged;
    layout.onRowRemoved = rowsChanged;
    // The scroll goes back to 0 before the row is added, in the panel, the record and the list
    // alike.
    layout.onBeforeRowAdded = [window, tabId] {
      if (TabInfoPtr record = LookupTabInfo(window, tabId)) ResetHeaderScroll(window, *record);
    };
    panel->onDragEnd = [window](int32_t) {
      RepaintList(window);
      RefreshListColumns(window);
      SaveCurrentSearch(window);
    };
    // Called repeatedly while a column edge is dragged: the list and the search edits follow at
    // each step, but the search is saved only once, when the resize has finished.
    panel->onResizing = [window, tabId](int32_t, bool finished) {
      RefreshListColumns(window);
      if (TabInfoPtr record = LookupTabInfo(window, tabId)) {
        for (const TColumnInfo& column : record->Columns) {
          if (column.HeaderPanel) column.HeaderPanel->FitWidth();
        }
        RepaintHeaders(*record);
      }
      RepaintList(window);
      if (finished) SaveCurrentSearch(window);
    };
    panel->paintBackground = [panel](QPainter& painter) { PaintHeaderFillers(*panel, painter); };
    panel->onAutoSize = [window, tabId](int32_t id) {
      if (TabInfoPtr record = LookupTabInfo(window, tabId)) BestFitColumn(window, *record, id);
    };
  }
  for (int32_t index = 0; index < tab.ColumnCount(); ++index) {
    TColumnInfo& column = tab.Columns[static_cast<size_t>(index)];
    if (!column.HeaderPanel) column.HeaderPanel = std::make_shared<THeaderPanel>(panel, column.Caption, kHeaderHeight, column.Width);
    THeaderWidget* inner = column.HeaderPanel->Inner();
    inner->window = window;
    inner->columnIndex = index;
    inner->fieldId = column.FieldId;
    // The pane is looked up at each paint, so headers can be built before the pane is registered
    // and simply show no arrow until then.
    inner->sortSpec = [window]() -> const TSortSpec* {
      TListPane* pane = StripListPane(window);
      return pane ? &pane->State().SortSpec() : nullptr;
    };
    const int32_t tabId = tab.TabId;
    inner->afterClick = [window, tabId] {
      if (TabInfoPtr record = LookupTabInfo(window, tabId)) RepaintHeaders(*record);
    };
    inner->Edit()->setVisible(column.HasSearchEdit);
    // The id given by the panel ties the column to its place in the layout. The default columns
    // below are laid out by this id, so they have to wait until the loop has ended.
    column.HeaderPanel->subPanelId = panel->AddControl(inner);
    column.HeaderPanel->columnIndex = index;
  }
  // Defaults are laid out only when the panel is new; doing it on later calls would throw away the
  // user's arrangement. User tabs get none.
  if (made && !tab.IsUserTab()) {
    ApplyDefaultColumns(tab, panel->Layout());
    panel->Relayout();
  }
  return panel;
}

std::vector<int32_t> ShownColumnsInPanelOrder(const TTabInfo& tab) {
  std::vector<int32_t> columns;
  const TCustomizePanel* panel = TabCustomizePanel(tab);
  if (!panel) return columns;
  // Goes through the layout's shown ids, so the result is in panel order and hidden columns are
  // left out. An id that belongs to no column is skipped.
  for (int32_t id : panel->Layout().ShownIds()) {
    for (int32_t index = 0; index < tab.ColumnCount(); ++index) {
      const TColumnInfo& column = tab.Columns[static_cast<size_t>(index)];
      if (column.HeaderPanel && column.HeaderPanel->subPanelId == id) columns.push_back(index);
    }
  }
  return columns;
}

void RefreshListColumns(int32_t window) {
  TListPane* pane = StripListPane(window);
  // Works on the window's current tab, whichever tab's panel led to the call. A tab without a
  // panel gives the list an empty row layout.
  const TabInfoPtr tab = CurrentTabInfo(window);
  if (!pane || !tab) return;
  TCustomizePanel* panel = TabCustomizePanel(*tab);
  TRowLayout layout = panel ? panel->Layout().ToRowLayout() : TRowLayout{};
  pane->State().SetRowLayout(std::move(layout));
  if (tab->TabId == kWebTabId) pane->State().SetContentWidth(0);
  if (panel) panel->update();
}

void ApplyHeaderRowCount(int32_t rows, int32_t window) {
  TListPane* pane = StripListPane(window);
  // The web tab's rows keep their height (three lines each) whatever its
  // header rows.
  if (!pane || pane->State().IsWebTab()) return;
  // Three header rows at a line height of 16 make list rows 48 high, and 0 rows count as one. The
  // product is taken in 64 bits so it cannot overflow; at 65536 or more the list keeps its old
  // height.
  const int64_t height = static_cast<int64_t>(std::max(rows, 1)) * pane->State().LineHeight();
  if (height < 65536) pane->State().SetRowHeight(static_cast<int32_t>(height));
}

// The offset is held in three places, the panel, the tab record and the list. They are reset
// together, or the headers would no longer stand above their columns.
void ResetHeaderScroll(int32_t window, TTabInfo& tab) {
  if (TCustomizePanel* panel = TabCustomizePanel(tab)) panel->SetScrollX(0);
  tab.ScrollX = 0;
  if (TListPane* pane = StripListPane(window)) pane->State().SetScrollX(0);
}

void BestFitColumn(int32_t window, TTabInfo& tab, int32_t id) {
  TCustomizePanel* panel = TabCustomizePanel(tab);
  TListPane* pane = StripListPane(window);
  const TPanelEntry* entry = panel ? panel->Layout().FindPanel(id) : nullptr;
  // `id` serves as sub-panel id and as column index alike, so the two must agree. One outside the
  // tab's columns is ignored.
  if (!entry || !pane || id < 0 || id >= tab.ColumnCount()) return;
  panel->Layout().SetPanelWidth(id, BestFitWidth(pane->ColumnTextWidth(id), entry->width));
  panel->Relayout();
  RefreshListColumns(window);
  RepaintHeaders(tab);
  // The edit takes its width from the header widget, so it is fitted after the relayout.
  tab.Columns[static_cast<size_t>(id)].HeaderPanel->FitWidth();
  RepaintList(window);
}

void StoreColumnStates(int32_t window, const TTabInfo& tab, TSearchState& state) {
  (void)window;
  TCustomizePanel* panel = TabCustomizePanel(tab);
  // Without a panel the state keeps the columns it had. With one, the old states are removed
  // first, so no column is stored twice.
  if (!panel) return;
  while (state.ColStateCount() > 0) state.RemoveColState(0);
  const auto caption = [&tab](int32_t id) {
    return id >= 0 && id < tab.ColumnCount() ? tab.Columns[static_cast<size_t>(id)].Caption : std::string();
  };
  for (TColSearchState& column : panel->Layout().StoreColumnStates(caption)) {
    state.AppendColState(std::make_unique<TColSearchState>(column));
  }
  // At least one row is stored, even when the layout has none.
  state.HeaderRows = std::max(1, panel->Layout().RowCount());
}

void ApplyColumnStates(int32_t window, const TSearchState& state) {
  const int32_t tabId = TabIdByName(window, state.TabName);
  const TabInfoPtr tab = tabId >= 0 ? LookupTabInfo(window, tabId) : nullptr;
  if (!tab) {
    try {
      // The details are logged before the throw. A failure to log is swallowed, so the caller gets
      // the same error either way.
      WriteTabStateDiagnostics(window, state);
    } catch (const std::exception&) {
      // The log cannot be written: the error below still tells.
    }
    throw std::runtime_error("Error loading search information.");
  }
  TCustomizePanel* panel = TabCustomizePanel(*tab);
  if (!panel) return;
  // States read without their tab carry no position: take it from the caption.
  std::vector<TColSearchState> named;
  for (int32_t i = 0; i < state.ColStateCount(); ++i) {
    // A copy is changed, so the saved search itself keeps its missing position. A state at -1
    // named like the tab's third column gets position 2; one that matches no caption stays at -1.
    TColSearchState column = *state.GetColState(i);
    if (column.ColumnPosition < 0) {
      for (int32_t c = 0; c < tab->ColumnCount(); ++c) {
        if (tab->Columns[static_cast<size_t>(c)].Caption == column.Name) {
          column.ColumnPosition = c;
          break;
        }
      }
    }
    named.push_back(column);
  }
  std::vector<const TColSearchState*> pointers;
  for (const TColSearchState& column : named) pointers.push_back(&column);
  panel->Layout().ApplyColumnStates(pointers);
  panel->Relayout();
  // The list's row height follows the number of header rows just laid out. The tab should be the
  // window's current one by now, because the refresh after this reads the current tab's panel and
  // not this one.
  ApplyHeaderRowCount(panel->Layout().RowCount(), window);
  RefreshListColumns(window);
}

}  // namespace ondo
