/*
 * Connects the search box's handlers and the search code's screen and tree interfaces to the real
 * main windows. The target works for the one form it was built with, while the screen and the tree
 * host find their form at each call and do without it when there is none. The screen's methods
 * call the panes version they override and add what the main window shows: the box's text, the
 * caption and the header's search. Text put into the box by a search is kept in step with
 * LastSearchedText, which the box's key-up handler compares against.
 */
#include "mainwindow/searchbar/searchtarget.h"

#include <QApplication>
#include <QComboBox>
#include <utility>
#include <vector>

#include "core/logs/usagelog.h"
#include "core/startmodes.h"
#include "mainwindow/window/mainform.h"
#include "mainwindow/window/mainforms.h"
#include "mainwindow/searches/favorites.h"
#include "mainwindow/searchbar/searchactivation.h"
#include "mainwindow/searches/searchesparts.h"
#include "mainwindow/searchbar/searchbar.h"
#include "core/startupservices.h"
#include "mainwindow/startup/usagestatlink.h"
#include "panes/header/headerform.h"
#include "panes/list/listpane.h"
#include "panes/mainformlink.h"
#include "scanning/varconduit.h"
#include "search/web/websearch.h"
#include "store/tabs/tabtable.h"

namespace ondo {

namespace {

// Null when the window has no header or its header is of another type, so each caller checks the
// result.
THeaderForm* HeaderOf(int index) { return dynamic_cast<THeaderForm*>(HeaderFormOf(index)); }

// isAncestorOf does not count the widget itself, hence the separate test for equality.
bool Inside(const QWidget* widget, const QWidget* container) {
  return widget && container && (widget == container || container->isAncestorOf(widget));
}

constexpr int kWebPingSeconds = 200;

}  // namespace

// Holds a reference only: the form has to outlive the target, which it does as the form owns it.
TMainFormSearchTarget::TMainFormSearchTarget(TMainForm& form) : form_(form) {}

void TMainFormSearchTarget::GoButtonClick() {
  if (THeaderForm* header = HeaderOf(form_.InterfaceIndex())) header->GoButtonClick();
}

void TMainFormSearchTarget::StartFocusToTreeTimer() {
  if (THeaderForm* header = HeaderOf(form_.InterfaceIndex())) header->FocusToTreeTimer.start();
}

void TMainFormSearchTarget::ClearButtonClick() { form_.Activation().ClearButtonClick(); }

int32_t TMainFormSearchTarget::CurrentTabId() {
  THeaderForm* header = HeaderOf(form_.InterfaceIndex());
  return header ? header->CurrentTabId() : -1;
}

// Asks the desktop header even when the box serves the embedded window. Without a header the -1 is
// no web tab, so search-while-typing goes on.
int32_t TMainFormSearchTarget::DesktopHeaderTabId() {
  THeaderForm* header = HeaderOf(kDesktopInterface);
  return header ? header->CurrentTabId() : -1;
}

// Runs for each character typed on the web tab; the 200 second throttle keeps that from becoming a
// request per key.
void TMainFormSearchTarget::PingWebEngineHost() {
  TMainFormLink* link = MainFormLink(kDesktopInterface);
  const int32_t engine = link ? link->WebEngineId() : -1;
  if (engine < 0) return;
  try {
    UsageStatLink().PingUrlThrottled("http://" + GetSearchEngine(engine).Host(), kWebPingSeconds);
  } catch (const std::exception&) {
    // No such engine: nothing to warm up.
  }
}

void TMainFormSearchTarget::ClearFocusFlags() {
  form_.Activation().listShouldHoldFocus = false;
  form_.Activation().previewMayHoldFocus = false;
}

// Marks the results as not yet matching the text before anything is redrawn, so the list and the
// caption are updated from the new state.
void TMainFormSearchTarget::SearchTextChanged(int textLength) {
  if (StartValues().portalFeaturesOn) form_.Activation().SelectSearchPage(true);
  form_.Results().SetNoSearchRunYet(true);
  form_.SetSearchChanged(true);
  NoteSearchActivity(true, textLength);
  // The list is repainted only when there is a highlighter, since otherwise no row looks different
  // for the new text.
  if (GetScannerVarConduit(true)->GetHighlightRes()) {
    if (QWidget* list = form_.ListPane()) list->update();
  }
  form_.Activation().UpdateWindowCaption();
}

void TMainFormSearchTarget::NoteSearchEntered(int textLength) { NoteSearchActivity(false, textLength); }

void TMainFormSearchTarget::RecordUse() { UsageStatLink().RecordUse(); }

void TMainFormSearchTarget::FocusListPane() {
  // A hidden list is passed over, so the Down key leaves the focus in the box then.
  if (QWidget* list = form_.ListPane(); list && list->isVisible()) list->setFocus(Qt::OtherFocusReason);
}

// Reading also clears, so one deferral leads to one preview update: the next key-up gets false.
bool TMainFormSearchTarget::TakePimPreviewDeferred() {
  const bool was = form_.Activation().pimPreviewDeferred;
  form_.Activation().pimPreviewDeferred = false;
  return was;
}

void TMainFormSearchTarget::UpdateRightPane() {
  // Starts the preview timer instead of updating at once, so the key-up handler does not wait for
  // the preview.
  if (TMainFormLink* link = MainFormLink(form_.InterfaceIndex())) link->StartPreviewUpdateTimer();
}

bool TMainFormSearchTarget::FocusInEmailBrowser() { return Inside(QApplication::focusWidget(), form_.EmailBrowser()); }

bool TMainFormSearchTarget::FocusInListPane() { return Inside(QApplication::focusWidget(), form_.ListPane()); }

void TMainFormSearchTarget::FocusEmailBrowser() {
  if (QWidget* browser = form_.EmailBrowser(); browser && browser->isVisible()) browser->setFocus();
}

// --- the search screen ---

namespace {

bool IsCurrentTab(int32_t window, const TTabInfo& tab) {
  const TabInfoPtr current = CurrentTabInfo(window);
  // Compares the objects and not their ids: another object describing the same tab does not count
  // as current.
  return current && current.get() == &tab;
}

}  // namespace

std::string TMainWindowSearchScreen::MainSearchText(int32_t window, const TTabInfo& tab) {
  TMainForm* form = MainFormOf(window);
  // The current tab's text is the one in the box, with edits not stored elsewhere yet; for other
  // tabs the base class answers.
  if (form && IsCurrentTab(window, tab)) return form->GetMainSearchText();
  return TPanesSearchWindow::MainSearchText(window, tab);
}

void TMainWindowSearchScreen::SetMainSearchText(int32_t window, const TTabInfo& tab, const std::string& text) {
  TPanesSearchWindow::SetMainSearchText(window, tab, text);
  // One box serves the window: the text a search puts on screen shows in it.
  if (TMainForm* form = MainFormOf(window)) {
    form->SetMainSearchText(text);
    form->SetSearchChanged(true);
  }
}

// Switches through the header only when form and header exist and the tab really changes;
// otherwise the base class does the work. The texts are saved before the switch and put back after
// it. With "invoice" in the box, the switch may show the new tab's own text, and the restore
// brings "invoice" back.
void TMainWindowSearchScreen::SelectTab(int32_t window, int32_t tabId) {
  TMainForm* form = MainFormOf(window);
  THeaderForm* header = HeaderOf(window);
  const TabInfoPtr current = CurrentTabInfo(window);
  if (!form || !header || (current && current->TabId == tabId)) return TPanesSearchWindow::SelectTab(window, tabId);
  // The header's switch shows the tab's panes; the texts the search put into
  // the box and the tab's column fields stay (the switch would put the tab's
  // own in, or clear them).
  const std::string text = form->GetMainSearchText();
  // An unknown tab id gives null: the column texts are then skipped, and the box's text is still
  // kept.
  const TabInfoPtr target = LookupTabInfo(window, tabId);
  std::vector<std::pair<std::string, std::string>> columnTexts;
  if (target) {
    for (const TColumnInfo& column : target->Columns)
      columnTexts.emplace_back(column.Caption, ColumnSearchText(window, *target, column.Caption));
  }
  // The saved texts are copies, so what the header changes during the switch cannot reach them.
  header->SelectTab(tabId, true);
  form->SetMainSearchText(text);
  if (target) {
    for (const auto& [caption, columnText] : columnTexts) SetColumnSearchText(window, *target, caption, columnText);
  }
  form->SetSearchChanged(true);
}

void TMainWindowSearchScreen::ClearCurrentItem() {
  TPanesSearchWindow::ClearCurrentItem();
  if (TMainForm* form = MainFormOf(kDesktopInterface)) form->ClearCurrentItem();
}

void TMainWindowSearchScreen::UpdateWindowCaption() {
  TPanesSearchWindow::UpdateWindowCaption();
  if (TMainForm* form = MainFormOf(kDesktopInterface)) form->Activation().UpdateWindowCaption();
}

// The flags are set before Go so that the search it starts already finds them.
void TMainWindowSearchScreen::NewSearchLoaded() {
  TPanesSearchWindow::NewSearchLoaded();
  TMainForm* form = MainFormOf(kDesktopInterface);
  if (!form) return;
  form->SetSearchChanged(true);
  // The first paint of the search just shown runs to its end.
  form->Results().SetNewSearchLoaded(true);
  if (THeaderForm* header = HeaderOf(kDesktopInterface)) header->GoButtonClick();
  // Recording the text as searched makes the next key-up with an unchanged box decide Same, so the
  // search just loaded is not run again.
  LastSearchedText() = form->GetMainSearchText();
  form->Activation().UpdateWindowCaption();
}

void TMainWindowSearchScreen::SetServerSearchList(bool on) {
  TPanesSearchWindow::SetServerSearchList(on);
  TMainForm* form = MainFormOf(kDesktopInterface);
  // The list is null without a form as well, so one test covers both cases.
  if (TListPane* list = form ? form->ResultList() : nullptr) list->State().SetServerSearchSelection(on);
}

// The favorites are refreshed before the search tabs are checked, so the check works on fresh
// entries.
void TMainWindowTreeHost::RefreshFavoritesAndSearchTabs() {
  TMainForm* form = MainFormOf(kDesktopInterface);
  TFavorites* favorites = form && form->Searches() ? form->Searches()->Favorites() : nullptr;
  if (!favorites) return;
  favorites->RefreshFavorites();
  favorites->CheckSearchTabsForUpdates();
}

void TMainWindowTreeHost::UpdateWindowCaption() {
  if (TMainForm* form = MainFormOf(kDesktopInterface)) form->Activation().UpdateWindowCaption();
}

void TMainWindowTreeHost::ClearSearchSelection() {
  if (TMainForm* form = MainFormOf(kDesktopInterface)) form->Activation().ClearSearchSelection();
}

void TMainWindowTreeHost::MoveFocusToMainSearchCombo() {
  if (TMainForm* form = MainFormOf(kDesktopInterface)) MoveFocusToSearchBox(form->SearchCombo());
}

void TMainWindowTreeHost::RefreshSearchTabButtons() {
  TMainForm* form = MainFormOf(kDesktopInterface);
  // With favorites the buttons themselves are refreshed; without them the strip can still bring
  // its hints up to date.
  if (form && form->Searches() && form->Searches()->Favorites()) {
    form->Searches()->Favorites()->RefreshSearchTabButtons();
  } else if (form && form->SearchBar()) {
    form->SearchBar()->RefreshHints();
  }
}

// The ondo:: prefix is needed: a bare name would find this member first and call itself without
// end.
bool TMainWindowTreeHost::ProgramClosing() { return ondo::ProgramClosing(); }

// The statics are built on the first call and live to the end of the program, so the pointers
// handed out stay valid after the window has gone. A repeated call installs the same two objects
// again.
void InstallMainWindowSearchScreen() {
  static TMainWindowSearchScreen screen;
  static TMainWindowTreeHost host;
  SetSearchWindow(&screen);
  SetTreeHost(&host);
}

}  // namespace ondo
