#include "mainwindow/formlink.h"

#include <QComboBox>
#include <QFont>
#include <QPainter>
#include <QRect>

#include "core/startupservices.h"
#include "mainwindow/emptylist.h"
#include "mainwindow/itemcommands.h"
#include "mainwindow/mainform.h"
#include "mainwindow/tabbuttons.h"
#include "scanning/searchstate.h"
#include "scanning/searchvarconduit.h"
#include "scanning/varconduit.h"
#include "store/dbaccesslock.h"
#include "store/tabtable.h"

namespace ondo {

TMainFormPaneLink::TMainFormPaneLink(TMainForm& form) : form_(form) {}

// The pane keeps no list: it gets the window's current one, after a fetch
// that replaces it when the search says its result changed.
// While the header has made another tab current and the window has not yet
// switched to it, the old tab's search is of no use: no list.
void TMainFormPaneLink::WithSearchResults(const std::function<void(IItemList* results)>& body) {
  TDBAccessGuard guard;
  if (form_.TabSwitchUnderWay()) return body(nullptr);
  form_.Results().WithSearchResults(kSearchIncremental, [](IItemList*) {});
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
  if (key == Qt::Key_Delete && form_.ItemCommands()) form_.ItemCommands()->DeleteKey((modifiers & kModShift) != 0);
}
std::string TMainFormPaneLink::CopyVisibleColsToString() { return {}; }
void TMainFormPaneLink::OpenResult(int32_t item) {
  if (form_.ItemCommands()) form_.ItemCommands()->OpenResult(item);
}
void TMainFormPaneLink::UpdateResultCountStatus() {}
bool TMainFormPaneLink::KeyDownPending() { return false; }
bool TMainFormPaneLink::IsClosing() { return ProgramClosing(); }
void TMainFormPaneLink::SelectSearchPage(bool) {}
bool TMainFormPaneLink::NoSearchPageShown() { return true; }
void TMainFormPaneLink::CountListClick() {}
void TMainFormPaneLink::HeaderClick(int32_t) {}
void TMainFormPaneLink::HeaderPickerButtonClick(int32_t) {}
void TMainFormPaneLink::ColumnEnter(int32_t) {}
void TMainFormPaneLink::ColumnTextChange(int32_t, const std::string&) { form_.SetSearchChanged(true); }
void TMainFormPaneLink::ColumnKeyUp(int32_t, int) {}
void TMainFormPaneLink::SaveCurrentSearch() {}
std::string TMainFormPaneLink::GetMainSearchText() { return form_.GetMainSearchText(); }
bool TMainFormPaneLink::SearchChanged() { return form_.SearchChanged(); }
void TMainFormPaneLink::SetSearchChanged(bool changed) { form_.SetSearchChanged(changed); }
void TMainFormPaneLink::StopHitHighlighting() {}
void TMainFormPaneLink::ChangeToTab(int32_t tabId) {
  form_.ChangeToTab(tabId);
  CheckTabButton(form_.InterfaceIndex(), tabId);
  if (form_.ItemCommands()) form_.ItemCommands()->ScheduleUpdate();
}
void TMainFormPaneLink::ClearWebResults() {}
void TMainFormPaneLink::AwaitWebResults(const std::string&) { webSearchRunning_ = true; }
int32_t TMainFormPaneLink::WebEngineId() { return form_.WebEngineId(); }
void TMainFormPaneLink::NoteSearchRun() { form_.Results().SetNoSearchRunYet(false); }
void TMainFormPaneLink::WebResultsArrived() { webSearchRunning_ = false; }
void TMainFormPaneLink::CountSearchByOrigin(bool web) { TMainForm::CountSearchByOrigin(web, false); }
void TMainFormPaneLink::StartPreviewUpdateTimer() {}

void TMainFormPaneLink::SetSearchHistory(const std::vector<std::string>& items) {
  QComboBox* combo = form_.SearchCombo();
  const QString text = combo->currentText();
  combo->clear();
  for (const std::string& item : items) combo->addItem(QString::fromStdString(item));
  combo->setEditText(text);
}

void TMainFormPaneLink::BringApplicationToFront() { form_.BringToFront(); }

}  // namespace ondo
