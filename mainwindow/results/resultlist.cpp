// TMainForm's side of the result list: the header click's sorting, the
// list's selection and sort events, Select All, the idle fetch that brings
// new results into the list while the index grows, the result count in the
// status bar, and the events of the column search fields.
#include <QApplication>
#include <algorithm>
#include <QLineEdit>
#include <QShortcut>
#include <QTimer>

#include "core/logs/usagelog.h"
#include "core/startmodes.h"
#include "core/startupservices.h"
#include "core/singleinstance.h"
#include "mainwindow/preview/usertabpages.h"
#include "mainwindow/results/emptylist.h"
#include "mainwindow/window/formlink.h"
#include "mainwindow/commands/itemopening.h"
#include "mainwindow/window/mainform.h"
#include "mainwindow/results/rowicons.h"
#include "mainwindow/searchbar/searchactivation.h"
#include "mainwindow/searchbar/searchcombo.h"
#include "mainwindow/results/sortclick.h"
#include "mainwindow/window/statusbar.h"
#include "mainwindow/window/statustext.h"
#include "mainwindow/startup/usagestatlink.h"
#include "panes/header/customizepanel.h"
#include "panes/header/headerform.h"
#include "panes/header/headerpanel.h"
#include "panes/header/headerstrip.h"
#include "panes/list/listpane.h"
#include "panes/panesinstall.h"
#include "panes/header/processchores.h"
#include "panes/list/unreadmail.h"
#include "scanning/files/filechecks.h"
#include "scanning/scannerstate.h"
#include "scanning/usersearch/searchstate.h"
#include "scanning/usersearch/searchvarconduit.h"
#include "scanning/varconduit.h"
#include "search/web/websearch.h"
#include "store/tabs/columntable.h"
#include "store/database.h"
#include "store/dbaccesslock.h"
#include "store/tabs/tabfacts.h"
#include "store/itemresults.h"
#include "store/tabs/tabtable.h"

namespace ondo {

namespace {

// The idle fetch goes on this long after the last scan was seen.
constexpr std::uint32_t kFetchAfterScanMs = 10000;

QLineEdit* ColumnField(const TTabInfo& tab, int32_t column) {
  if (column < 0 || column >= tab.ColumnCount()) return nullptr;
  const TColumnInfo& info = tab.Columns[static_cast<size_t>(column)];
  return info.HeaderPanel && info.HeaderPanel->Inner() ? info.HeaderPanel->Inner()->Edit() : nullptr;
}

}  // namespace

TListPane* TMainForm::ResultList() const { return static_cast<TListPane*>(listPane_); }

void TMainForm::ConnectResultList() {
  TListPane* list = ResultList();
  TListPaneState& state = list->State();
  state.onSelectionChanged = [this](TItemRef item) { SelectionChanged(item.item); };
  // The sort arrows of the current tab's headers follow the list's order.
  state.onSortChanged = [this] {
    const TabInfoPtr tab = CurrentTabInfo(interfaceIndex_);
    if (TCustomizePanel* panel = tab ? TabCustomizePanel(*tab) : nullptr) panel->update();
  };
  auto* selectAll = new QShortcut(QKeySequence::SelectAll, list, nullptr, nullptr, Qt::WidgetShortcut);
  connect(selectAll, &QShortcut::activated, this, [this] { SelectAllButtonClick(QApplication::focusWidget()); });
  // The idle pass fetches while the index grows; the timer makes sure a
  // pass comes when the next fetch is due, also with no other event.
  fetchTimer_ = new QTimer(this);
  fetchTimer_->setObjectName("ResultFetchTimer");
  fetchTimer_->setSingleShot(true);
  connect(fetchTimer_, &QTimer::timeout, this, [] {});
  SetResultFetch([this] { return FetchIntoList(); });
}

bool TMainForm::FetchIntoList() {
  TListPane* list = ResultList();
  if (!list || TabSwitchUnderWay()) return false;
  TSearchVarConduit& conduit = UISearchVarConduit();
  return results_->FetchSearchResults(
      kSearchIncremental, conduit, [list](IItemList* results) { list->State().RefreshRows(results); },
      conduit.lastState);
}

// Only a scan changes the index behind the window's back: the timer runs
// while one scans and for a while after (its last items may come later).
void TMainForm::ArmResultFetchTimer() {
  if (!fetchTimer_ || !resultFetch_ || fetchTimer_->isActive() || ProgramClosing()) return;
  const std::uint32_t now = MonotonicMs();
  if (DatabaseScanState(-1) == kScanScanning) lastScanSeen_ = now;
  if (!lastScanSeen_ || now - *lastScanSeen_ > kFetchAfterScanMs) return;
  fetchTimer_->start(std::max(fetchInterval_, 1));
}

void TMainForm::HeaderClick(const THeaderClickRecord& click) {
  TListPane* list = ResultList();
  const TabInfoPtr tab = CurrentTabInfo(interfaceIndex_);
  if (!list || !tab || click.column < 0 || click.column >= tab->ColumnCount()) return;
  TListPaneState& state = list->State();
  const int32_t scrollX = state.ScrollX();
  if (HeaderClickFocusesField(tab->TabId, click.y)) {
    FocusControlIfVisible(ColumnField(*tab, click.column));
    return;
  }
  if (!tab->SortSpec) tab->SortSpec = std::make_unique<TSortSpec>();
  ApplyHeaderClick(*tab->SortSpec, ColumnFieldId(click.column, *tab), tab->TabId, click);
  state.SetSortSpec(*tab->SortSpec);
  if (tab->TabId == kWebTabId) {
    state.ReverseWebFocus();
  } else {
    link_->WithSearchResults([&state](IItemList* results) { state.RefreshRows(results); });
  }
  if (state.SelectedCount() > 0) {
    link_->WithSearchResults([&state](IItemList* results) { state.CenterOnItem(state.FirstSelectedItem(), results); });
  }
  state.SetScrollX(scrollX);
  list->viewport()->update();
}

void TMainForm::SelectionChanged(int32_t) {
  if (MarkUnreadAsReadSeconds() > 0) MarkAsReadDelay();
  // After the event: a selection change can come from inside a fetch.
  QTimer::singleShot(0, this, [this] { UpdateUserTabPages(*this); });
  if (link_) link_->StartPreviewUpdateTimer();
  // The focused row's number in the count (the preview's update tells it
  // again once it has run).
  UpdateResultCountStatus();
}

void TMainForm::SelectAllButtonClick(QWidget* focus) {
  if (auto* edit = qobject_cast<QLineEdit*>(focus)) {
    edit->selectAll();
  } else if (focus == listPane_) {
    ResultList()->State().SelectAll();
  }
}

void TMainForm::FocusControlIfVisible(QWidget* control) {
  if (control && isVisible() && control->isVisible()) control->setFocus(Qt::OtherFocusReason);
}

void TMainForm::FocusListPane() { FocusControlIfVisible(listPane_); }

void TMainForm::UpdateResultCountStatus() {
  TListPane* list = ResultList();
  if (!list || !status_) return;
  TDBAccessGuard guard;
  const TListPaneState& state = list->State();
  IItemList* results = results_->CurrentResults();
  const int32_t focused = state.Focused().item;
  const int32_t row = focused >= 0 ? state.RowOfItem(focused, results) : -1;
  UpdateResultCountStatus(row, state.TotalRows());
  const TabInfoPtr tab = CurrentTabInfo(interfaceIndex_);
  if (!tab || tab->TabId != 0) return;
  std::string text;
  TDatabase* database = TabDatabase(*tab);
  const int32_t item = state.FirstSelectedItem();
  if (state.SelectedCount() == 1 && item >= 0 && database && database->IsReady()) text = FileRowStatusText(item);
  status_->SetPanelText(2, text);
}

std::string TMainForm::FileRowStatusText(int32_t item) const {
  // The files tab lists e-mails, contacts and attachments too: they have no
  // indexing status of a file.
  TDatabase* all = FindDatabase(kAllDatabaseId);
  if (!all || ItemKindOfRow(item) != kFilesTabId) return {};
  return GetContentStatusText(IsFolderRow(*all, item), item);
}

void TMainForm::UpdateItemStatus(int32_t item, bool putUrl) {
  if (!status_) return;
  if (!Desktop()) {
    status_->SetPanelText(1, "");
    status_->SetPanelText(2, "");
    return;
  }
  const TabInfoPtr tab = CurrentTabInfo(interfaceIndex_);
  if (!tab) return;
  if (tab->TabId == kFilesTabId) {
    status_->SetPanelText(2, item >= 0 ? FileRowStatusText(item) : std::string());
  } else if (tab->TabId == kWebTabId) {
    TUserSearch& search = GetSearchVarConduit().GetUserSearch();
    const GoogleResult* record = item >= 0 && item < search.WebRowCount() ? search.WebRow(item).record.get() : nullptr;
    if (record && putUrl) SetUrlBoxText("http://" + record->address);
    status_->SetPanelText(1, record ? record->title : std::string());
    status_->SetPanelText(2, record ? record->snippet : std::string());
  } else if (tab->TabId == kIMTabId || IsPimTab(tab->TabId)) {
    status_->SetPanelText(1, "");
    status_->SetPanelText(2, "");
  }
}

void TMainForm::ListPaneKeyDown(int qtKey) {
  TListPane* list = ResultList();
  if (!list) return;
  // Keypad or not, the key is a plus or a minus key alike.
  const int virtualKey = VirtualKeyOf(qtKey, false);
  TListPaneState& state = list->State();
  if (IsPlusKey(virtualKey)) {
    results_->WithSearchResults(kSearchForced, [&state](IItemList* results) { state.MoveFocusDown(results, true); });
  } else if (IsMinusKey(virtualKey)) {
    results_->WithSearchResults(kSearchForced, [&state](IItemList* results) { state.MoveFocusUp(results, true); });
  }
}

// --- the column search fields ---

void TMainForm::ColumnEnter(int32_t column) {
  const TabInfoPtr tab = CurrentTabInfo(interfaceIndex_);
  QLineEdit* field = tab ? ColumnField(*tab, column) : nullptr;
  TListPane* list = ResultList();
  if (!field || !list) return;
  NoteSearchActivity(false, static_cast<int>(field->text().toStdString().size()));
  // The field comes inside the list's panel.
  const int left = field->mapTo(listPanePanel_, QPoint(0, 0)).x();
  const int right = left + field->width();
  TListPaneState& state = list->State();
  if (right > listPanePanel_->width()) {
    state.SetScrollX(state.ScrollX() + right - listPanePanel_->width() + 1);
  } else if (left < 0) {
    state.SetScrollX(state.ScrollX() + left - 1);
  }
}

void TMainForm::ColumnTextChange(int32_t column) {
  searchChanged_ = true;
  const TabInfoPtr tab = CurrentTabInfo(interfaceIndex_);
  QLineEdit* field = tab ? ColumnField(*tab, column) : nullptr;
  // Only what the user typed searches (a text put in by the program does not).
  if (!field || !field->isModified()) return;
  if (StartValues().portalFeaturesOn) activation_->SelectSearchPage(true);
  NoteSearchActivity(true, static_cast<int>(field->text().toStdString().size()));
  if (tab->TabId != kWebTabId) {
    if (THeaderForm* header = ondo::HeaderForm(interfaceIndex_)) header->GoButtonClick();
  }
  if (GetScannerVarConduit(true)->GetHighlightRes() && listPane_) listPane_->update();
}

void TMainForm::ColumnKeyUp(int32_t, int qtKey) {
  if (KeyUpCountsUse(VirtualKeyOf(qtKey, false))) UsageStatLink().RecordUse();
  if (qtKey == Qt::Key_Down || qtKey == Qt::Key_Return || qtKey == Qt::Key_Enter) FocusListPane();
  if (CountPressedKeys() == 0 && activation_->pimPreviewDeferred) {
    activation_->pimPreviewDeferred = false;
    if (link_) link_->StartPreviewUpdateTimer();
  }
}

}  // namespace ondo
