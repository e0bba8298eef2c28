#include "mainwindow/window/formlink.h"

#include <QComboBox>
#include <QFont>
#include <QPainter>
#include <QRect>

#include "core/startupservices.h"
#include "mainwindow/window/clickcounters.h"
#include "mainwindow/results/columnpopup.h"
#include "mainwindow/results/emptylist.h"
#include "mainwindow/commands/maincommands.h"
#include "mainwindow/commands/itemcommands.h"
#include "mainwindow/window/mainform.h"
#include "mainwindow/results/sortclick.h"
#include "mainwindow/preview/previewupdate.h"
#include "panes/preview/multibrowser.h"
#include "panes/web/mybrowser.h"
#include "panes/web/webpool.h"
#include "mainwindow/searches/savedsearchcommands.h"
#include "mainwindow/searches/searchesparts.h"
#include "mainwindow/searchbar/tabbuttons.h"
#include "panes/list/listpane.h"
#include "scanning/usersearch/searchstate.h"
#include "scanning/usersearch/searchvarconduit.h"
#include "scanning/varconduit.h"
#include "store/dbaccesslock.h"
#include "search/web/websearch.h"
#include "store/tabs/tabtable.h"

namespace ondo {

TMainFormPaneLink::TMainFormPaneLink(TMainForm& form) : form_(form) {}

// The pane keeps no list: it gets the window's current one, after a fetch
// that replaces it when the search says its result changed.
// While the header has made another tab current and the window has not yet
// switched to it, the old tab's search is of no use: no list.
// A list the fetch delivers goes to the list's rows first, so that no
// caller takes a new list the rows never saw (a fetch inside that refresh
// delivers to nobody).
void TMainFormPaneLink::WithSearchResults(const std::function<void(IItemList* results)>& body) {
  TDBAccessGuard guard;
  if (form_.TabSwitchUnderWay()) return body(nullptr);
  TListPane* list = form_.ResultList();
  form_.Results().WithSearchResults(kSearchIncremental, [this, list](IItemList* results) {
    if (!list || refreshing_) return;
    refreshing_ = true;
    list->State().RefreshRows(results);
    refreshing_ = false;
  });
  body(form_.Results().CurrentResults());
}

void TMainFormPaneLink::PaintResultRow(QPainter& painter, const TRowPaintRequest& row) {
  painter_.Paint(painter, row, &GetSearchVarConduit().GetUserSearch().GetTerms(),
                 GetScannerVarConduit(true)->GetHighlightRes());
}

void TMainFormPaneLink::PaintEmpty(QPainter& painter, const QRect& area, const QFont& font) {
  PaintEmptyList(painter, area, font, EmptyListText(form_.InterfaceIndex(), webSearchRunning_), form_.ListFocus());
}

void TMainFormPaneLink::ListPaneEnter() { form_.ListPaneEnter(); }
void TMainFormPaneLink::ListPaneExit() { form_.ListPaneExit(); }
std::string TMainFormPaneLink::GetItemColumnText(int32_t tabId, int32_t column, int32_t item) {
  const TabInfoPtr tab = LookupTabInfo(form_.InterfaceIndex(), tabId);
  return tab ? ondo::GetItemColumnText(*tab, column, item) : std::string();
}
void TMainFormPaneLink::ListPaneKeyDown(int key, uint8_t modifiers) {
  if (key == Qt::Key_Delete && form_.ItemCommands()) {
    form_.ItemCommands()->DeleteKey((modifiers & kModShift) != 0);
    return;
  }
  form_.ListPaneKeyDown(key);
}
std::string TMainFormPaneLink::CopyVisibleColsToString() { return form_.CopyVisibleColsToString(); }
void TMainFormPaneLink::OpenResult(int32_t item) {
  if (form_.ItemCommands()) form_.ItemCommands()->OpenResult(item);
}
void TMainFormPaneLink::UpdateResultCountStatus() { form_.UpdateResultCountStatus(); }
bool TMainFormPaneLink::KeyDownPending() { return form_.KeyDownPending(); }
bool TMainFormPaneLink::IsClosing() { return ProgramClosing(); }
void TMainFormPaneLink::SelectSearchPage(bool) {}
bool TMainFormPaneLink::NoSearchPageShown() { return true; }
void TMainFormPaneLink::CountListClick() { CountClick(kClickLeftPane); }
void TMainFormPaneLink::HeaderClick(int32_t column, int32_t x, int32_t y, uint8_t modifiers) {
  THeaderClickRecord click;
  click.column = column;
  click.x = x;
  click.y = y;
  click.keepOtherKeys = (modifiers & kModShift) != 0;
  form_.HeaderClick(click);
}
void TMainFormPaneLink::HeaderPickerButtonClick(int32_t column) {
  if (TMainCommands* commands = form_.Commands()) commands->ColumnPopup().HeaderPickerButtonClick(column);
}
void TMainFormPaneLink::ColumnEnter(int32_t column) { form_.ColumnEnter(column); }
void TMainFormPaneLink::ColumnTextChange(int32_t column, const std::string&) { form_.ColumnTextChange(column); }
void TMainFormPaneLink::ColumnKeyUp(int32_t column, int key) { form_.ColumnKeyUp(column, key); }
void TMainFormPaneLink::SaveCurrentSearch() {
  if (form_.Searches() && form_.Searches()->Commands()) form_.Searches()->Commands()->SaveCurrentSearch();
}
std::string TMainFormPaneLink::GetMainSearchText() { return form_.GetMainSearchText(); }
bool TMainFormPaneLink::SearchChanged() { return form_.SearchChanged(); }
void TMainFormPaneLink::SetSearchChanged(bool changed) { form_.SetSearchChanged(changed); }
void TMainFormPaneLink::StopHitHighlighting() {
  if (TPreviewUpdate* preview = form_.Preview()) preview->StopHitHighlighting();
}
void TMainFormPaneLink::ChangeToTab(int32_t tabId) {
  form_.ChangeToTab(tabId);
  CheckTabButton(form_.InterfaceIndex(), tabId);
  if (form_.ItemCommands()) form_.ItemCommands()->ScheduleUpdate();
}
void TMainFormPaneLink::ClearWebResults() {
  TUserSearch& search = GetSearchVarConduit().GetUserSearch();
  for (int32_t i = 0; i < search.WebRowCount(); ++i) DisposeGoogleResult(search.WebRow(i).record);
}
void TMainFormPaneLink::AwaitWebResults(const std::string&) {
  webSearchRunning_ = true;
  form_.AwaitWebResults();
}
int32_t TMainFormPaneLink::WebEngineId() { return form_.WebEngineId(); }
void TMainFormPaneLink::NoteSearchRun() { form_.Results().SetNoSearchRunYet(false); }
void TMainFormPaneLink::WebResultsArrived() {
  webSearchRunning_ = false;
  form_.WebResultsArrived();
}
void TMainFormPaneLink::SetUrlBoxText(const std::string& url) { form_.SetUrlBoxText(url); }
void TMainFormPaneLink::EnableBackForward(bool back, bool forward) { form_.EnableBackForward(back, forward); }
void TMainFormPaneLink::CountSearchByOrigin(bool web) { TMainForm::CountSearchByOrigin(web, false); }
void TMainFormPaneLink::HandleDocumentCompleteMultiBrowser(TMultiBrowser& pool, const std::string& key,
                                                           TDocumentBookmarkList* bookmarks) {
  TPreviewUpdate* preview = form_.Preview();
  TMyBrowser* view = SlotView(pool.BrowserOfPage(key));
  if (preview && view) preview->StartHitHighlighting(view, bookmarks, false);
}

void TMainFormPaneLink::StartPreviewUpdateTimer() {
  if (TPreviewUpdate* preview = form_.Preview()) preview->StartUpdateTimer();
}

void TMainFormPaneLink::SetSearchHistory(const std::vector<std::string>& items) {
  QComboBox* combo = form_.SearchCombo();
  const QString text = combo->currentText();
  combo->clear();
  for (const std::string& item : items) combo->addItem(QString::fromStdString(item));
  combo->setEditText(text);
}

void TMainFormPaneLink::BringApplicationToFront() { form_.BringToFront(); }

}  // namespace ondo
