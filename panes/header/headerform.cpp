/*
 * Runs the search header of a window: it starts searches, switches tabs and keeps the tab bar.
 * GoButtonClick takes the text from the window's TMainFormLink, lets ApplySearchText put the terms
 * into the shared search conduit and, on the web tab, starts a fetch whose end is reported to the
 * link. SelectTab makes a tab current, and ApplyCurrentTab then shows its strip and tells the main
 * form. The tab bar, the search history and the running focus watch belong to window 0. FormCreate
 * builds the bar, so it must run before the bar is used.
 */
#include "panes/header/headerform.h"

#include <QDesktopServices>
#include <QGuiApplication>
#include <QUrl>
#include <stdexcept>

#include "core/logs/crashreport.h"
#include "core/processstate.h"
#include "core/logs/usagelog.h"
#include "core/settings/adminini.h"
#include "core/settings/buildidentity.h"
#include "core/settings/productregistry.h"
#include "core/settings/safeini.h"
#include "panes/builtintab.h"
#include "panes/header/customizepanel.h"
#include "panes/header/headerlogic.h"
#include "panes/header/headerpanel.h"
#include "panes/header/headerstrip.h"
#include "panes/list/listpane.h"
#include "panes/mainformlink.h"
#include "panes/preview/multibrowser.h"
#include "panes/header/processchores.h"
#include "panes/dialogs/tabmanagerhost.h"
#include "scanning/scanlog.h"
#include "scanning/usersearch/searchvarconduit.h"
#include "scanning/tabs/usertabs.h"
#include "scanning/varconduit.h"
#include "search/client/serversearch.h"
#include "search/web/websearch.h"
#include "store/database.h"
#include "store/tabs/tabfacts.h"
#include "store/tabs/tabtable.h"

namespace ondo {

THeaderForm::THeaderForm(int32_t window, QWidget* parent)
    : QWidget(parent), window_(window), shownTabId_(window == 0 ? -1 : 0) {
  resize(884, 44);
  FocusToTreeTimer.setInterval(50);
  FocusToTreeTimer.setSingleShot(false);
  HighlightMonitorTimer.setInterval(50);
  // The timer repeats by itself, so its handler stops it first and the focus moves once per start.
  connect(&FocusToTreeTimer, &QTimer::timeout, this, [this] {
    FocusToTreeTimer.stop();
    if (TListPane* pane = StripListPane(window_)) pane->setFocus();
  });
  connect(&HighlightMonitorTimer, &QTimer::timeout, this, [this] { MonitorHighlight(); });
  if (window == 0) {
    HighlightMonitorTimer.start();
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
      connect(app, &QGuiApplication::applicationStateChanged, this, [](Qt::ApplicationState state) {
        GetScannerVarConduit(true)->SetAppActive(state == Qt::ApplicationActive);
      });
    }
  }
}

// The link's functions hold this form and use its bar, so they must be withdrawn before either
// goes.
THeaderForm::~THeaderForm() {
  if (tabBar_) SetTabBarLink({});
}

TDesktopHeaderForm::TDesktopHeaderForm(QWidget* parent) : THeaderForm(0, parent) {}

// Window 1 shares the class, but BuildTabBar, RememberSearch, SelectTab, ApplyCurrentTab and
// RestoreFromTray return at once for it.
TOutlookHeaderForm::TOutlookHeaderForm(QWidget* parent) : THeaderForm(1, parent) {}

int32_t THeaderForm::CurrentTabId() const {
  const TabInfoPtr tab = CurrentTabInfo(window_);
  return tab ? tab->TabId : -1;
}

void THeaderForm::ReportFailure(const std::exception& error) const { ReportException("THeaderForm", &error, false); }

bool THeaderForm::event(QEvent* event) {
  // A hide notification goes no further.
  if (event->type() == QEvent::Hide) return true;
  return QWidget::event(event);
}

void THeaderForm::FormCreate(const std::function<QWidget*(int32_t)>& makeButton, const std::string& programFolder) {
  // Done before BuildTabBar, which makes buttons only for tabs already in the table. The chain
  // runs for window 0 alone and writes the state file only when the tab step returned true.
  if (window_ == 0 &&
      EnsureKelmiraTab(ReadChannelConstant(), programFolder, Identity().dataFolder,
                       [](const std::string& table) { AddUserTab(table, 0, nullptr); }) &&
      StateIni()) {
    StateIni()->UpdateFile();
  }
  if (window_ == 1) {
    FocusToTreeTimer.stop();
    HighlightMonitorTimer.stop();
    shownTabId_ = 0;
  } else {
    BuildTabBar(makeButton);
    shownTabId_ = -1;
  }
  for (const std::string& line : {std::string(50, '='), std::string("Ondo Started"), "Version: " + VersionText()}) {
    LogAllPimScans(line, 1);
    LogIMScan(line);
  }
}

// --- Go ---

void THeaderForm::GoButtonClick() {
  TMainFormLink* link = MainFormLink(window_);
  const std::string text = link ? link->GetMainSearchText() : std::string();
  // A leading semicolon makes the text a log remark. Testing for it before ApplySearchText leaves
  // the search terms as they were.
  if (!text.empty() && text[0] == ';') {
    LogUserComment(text);  // "User Comment: " and the rest of the text; nothing runs
    return;
  }
  ApplySearchText(text);
  const bool web = CurrentTabId() == kWebTabId;
  if (window_ == 0 && web && !text.empty()) {
    const std::string encoded = EncodeWebQuery(text);
    if (TListPane* pane = StripListPane(window_)) {
      pane->State().Reset(true);
      pane->setFocus();
    }
    if (link) {
      // The main form learns which query to wait for before the fetch starts, so the results
      // cannot arrive ahead of it.
      link->AwaitWebResults(encoded);
      StartWebFetch(*link, encoded);
    }
    RememberSearch(text);
    NoteSearchActivity(true, static_cast<int>(text.size()));
    LogSessionLevel();
  }
  if (link) {
    link->CountSearchByOrigin(web);
    link->StartPreviewUpdateTimer();
  }
}

// Exceptions are reported here and go no further, so GoButtonClick still records the search
// afterwards.
void THeaderForm::StartWebFetch(TMainFormLink& link, const std::string& encoded) {
  const int32_t engineId = link.WebEngineId();
  if (engineId < 0) return;
  try {
    // A new search's pages replace the pool's.
    if (const TabInfoPtr tab = CurrentTabInfo(window_); tab && tab->Browser) tab->Browser->Clear();
    const std::string address = GetSearchEngine(engineId).QueryAddress(encoded);
    webFetch_.baseOverride = StateIni() ? StateIni()->ReadString("WebSearch", "EngineAddress", "") : std::string();
    webFetch_.Start(address, this, [this] {
      // The link is looked up again when the fetch ends, since the one passed in may no longer be
      // valid by then.
      if (TMainFormLink* current = MainFormLink(window_)) current->WebResultsArrived();
    });
  } catch (const std::exception& error) {
    ReportFailure(error);
  }
}

void THeaderForm::ApplySearchText(const std::string& text) {
  LogSessionLevel();
  TMainFormLink* link = MainFormLink(window_);
  // The flag is cleared just below, so a second call without a new change stops here and leaves
  // the terms alone.
  if (!link || !link->SearchChanged()) return;
  link->SetSearchChanged(false);
  link->StopHitHighlighting();
  const TabInfoPtr tab = CurrentTabInfo(window_);
  if (!tab) return;
  TSearchVarConduit& conduit = GetSearchVarConduit();
  TSearchTerms& terms = conduit.GetUserSearch().SelectTab(tab->DatabaseId);
  // The main box's text is stored under -1, and the text of a header box under its column's
  // FieldId.
  terms.SetTerm(text, -1);
  for (const TColumnInfo& column : tab->Columns) {
    if (column.HeaderPanel && column.HeaderPanel->Inner()) {
      terms.SetTerm(column.HeaderPanel->Inner()->Edit()->text().toStdString(), column.FieldId);
    }
  }
  ++conduit.userSearchCounter;
  TListPane* pane = StripListPane(window_);
  link->NoteSearchRun();
  link->WithSearchResults([pane](IItemList* results) {
    if (pane) pane->State().RefreshRows(results);
  });
}

// --- history ---

void THeaderForm::SetHistoryFile(const std::string& path) { historyFile_ = path; }

void THeaderForm::RememberSearch(const std::string& text) {
  if (window_ != 0 || historyFile_.empty()) return;
  TSafeIni history(historyFile_);
  // The qualified name is needed: inside the class, plain RememberSearch would mean this method.
  const std::vector<std::string> items = ondo::RememberSearch(history, text);
  if (TMainFormLink* link = MainFormLink(window_)) link->SetSearchHistory(items);
}

// --- tabs ---

void THeaderForm::BuildTabBar(const std::function<QWidget*(int32_t)>& makeButton) {
  if (window_ != 0) return;
  if (!tabBar_) {
    tabBar_ = new TCustomizePanel(this);
    tabBar_->windowIndex = window_;
    TPanelLayout& layout = tabBar_->Layout();
    // The bar is a single row whose buttons the user can reorder but not resize.
    layout.allowNewRows = false;
    layout.allowResize = false;
    layout.allowMove = true;
  }
  for (const TabInfoPtr& tab : TabTable(window_)) {
    if (QWidget* button = makeButton(tab->TabId)) tab->TabButtonId = tabBar_->AddControl(button);
  }
  PlaceTabBar();
  tabBar_->show();
  LinkTabBar();
}

void THeaderForm::PlaceTabBar() {
  if (!tabBar_) return;
  const int32_t height = tabBar_->Layout().Height();
  // The bar sits on the form's bottom edge: a form height of 44 and a bar of 24 give y = 20. A bar
  // taller than the form starts at 0, and its width stops at the form's.
  tabBar_->setGeometry(0, std::max(0, this->height() - height), std::min(width(), tabBar_->Layout().MaxRowWidth()),
                       height);
}

// The tabs of the bar's button ids, in the bar's order.
std::vector<int32_t> THeaderForm::TabsOfButtons(const std::vector<int32_t>& buttonIds) const {
  std::vector<int32_t> tabs;
  const std::vector<TabInfoPtr> table = TabTable(window_);
  // The outer loop runs over the buttons, so the result follows their order and not the table's. A
  // button id that no tab carries adds nothing.
  for (int32_t buttonId : buttonIds) {
    for (const TabInfoPtr& tab : table) {
      if (tab->TabButtonId == buttonId) tabs.push_back(tab->TabId);
    }
  }
  return tabs;
}

// The tab manager reaches the bar through this link while the bar lives.
void THeaderForm::LinkTabBar() {
  TTabBarLink link;
  link.shownIds = [this](int32_t) { return TabsOfButtons(tabBar_->Layout().ShownIds()); };
  link.hiddenIds = [this](int32_t) { return TabsOfButtons(tabBar_->Layout().HiddenIds()); };
  link.showTab = [this](int32_t, int32_t tabId) {
    const TabInfoPtr tab = LookupTabInfo(window_, tabId);
    // A button already in the bar stays where it is. Otherwise it goes in at 0, 0, while
    // ShowTabButton works out a position from the other tabs.
    if (!tab || tab->TabButtonId < 0 || tabBar_->Layout().HasPanel(tab->TabButtonId)) return;
    tabBar_->Layout().ShowPanel(tab->TabButtonId, 0, 0);
    tabBar_->Relayout();
  };
  link.hideTab = [this](int32_t, int32_t tabId) { ShowTabButton(tabId, false); };
  link.goToAnyVisibleTab = [this](int32_t) {
    try {
      GoToAnyVisibleTab(-1);
    } catch (const std::exception& error) {
      ReportFailure(error);
    }
  };
  link.layOutBars = [this](int32_t) {
    PlaceTabBar();
    tabBar_->update();
  };
  SetTabBarLink(link);
}

bool THeaderForm::TabButtonShown(int32_t tabId) const {
  const TabInfoPtr tab = LookupTabInfo(window_, tabId);
  if (!tab) return false;
  // Without a bar or a button there is nothing to hide, so the tab counts as shown and SelectTab
  // lets it through.
  return !tabBar_ || tab->TabButtonId < 0 || tabBar_->Layout().HasPanel(tab->TabButtonId);
}

void THeaderForm::ShowTabButton(int32_t tabId, bool show) {
  const TabInfoPtr tab = LookupTabInfo(window_, tabId);
  if (!tab || !tabBar_ || tab->TabButtonId < 0) return;
  TPanelLayout& layout = tabBar_->Layout();
  if (!show) {
    layout.HidePanel(tab->TabButtonId, false);
  } else if (!layout.HasPanel(tab->TabButtonId)) {
    const auto buttonOf = [this](int32_t id) {
      const TabInfoPtr other = LookupTabInfo(window_, id);
      return other ? other->TabButtonId : -1;
    };
    layout.ShowPanel(tab->TabButtonId, 0, TabButtonPosition(layout, tabId, buttonOf));
  }
  // Showing or hiding a button can change the row's width, so the buttons are laid out first and
  // the bar is then sized to them.
  tabBar_->Relayout();
  PlaceTabBar();
}

void THeaderForm::GoToAnyVisibleTab(int32_t excludedTabId) {
  std::vector<int32_t> ids;
  for (const TabInfoPtr& tab : TabTable(window_)) ids.push_back(tab->TabId);
  // The candidates go in table order, with one test for a hidden button and one for a disabled
  // tab. The callers in this class catch what this throws.
  const int32_t tabId = AnyVisibleTab(
      ids, excludedTabId, [this](int32_t id) { return !TabButtonShown(id); }, IsTabDisabled);
  SelectTab(tabId, false);
}

void THeaderForm::SelectTab(int32_t tabId, bool force) {
  if (window_ != 0) return;
  TMainFormLink* link = MainFormLink(window_);
  if (link) link->StopHitHighlighting();
  const TabInfoPtr tab = LookupTabInfo(window_, tabId);
  if (!tab) return;
  const bool changed = tabId != shownTabId_;
  if (changed) {
    if (!TabButtonShown(tabId)) {
      try {
        // A tab whose button is hidden is not selected. The nested SelectTab call makes the switch
        // to another tab, so this one must return without setting shownTabId_ itself.
        GoToAnyVisibleTab(-1);
      } catch (const std::exception& error) {
        ReportFailure(error);
      }
      return;
    }
    TDatabase* database = TabDatabase(*tab);
    if (database && tabId != kWebTabId) database->IsReady();
    GetSearchVarConduit().currentDatabaseId = tab->DatabaseId;
    ResetServerSearchResults(database);
    // shownTabId_ still holds the tab being left; once it is assigned below, this test could no
    // longer tell.
    if (shownTabId_ == kWebTabId && link) link->ClearWebResults();
  }
  shownTabId_ = tabId;
  // The old tab must be read before SetCurrentTabInfo replaces it, so that its header scroll is
  // the one reset.
  if (const TabInfoPtr old = CurrentTabInfo(window_)) ResetHeaderScroll(window_, *old);
  SetCurrentTabInfo(window_, tab);
  RefreshListColumns(window_);
  // Selecting the shown tab again resets the scroll and refreshes the columns, but goes no further
  // unless forced.
  if (force || changed) ApplyCurrentTab();
}

void THeaderForm::ApplyCurrentTab() {
  if (window_ != 0) return;
  TMainFormLink* link = MainFormLink(window_);
  const TabInfoPtr current = CurrentTabInfo(window_);
  if (!current) return;
  if (link) link->StopHitHighlighting();
  GetSearchVarConduit().GetUserSearch().SelectTab(current->DatabaseId);
  for (const TabInfoPtr& tab : TabTable(window_)) {
    if (TCustomizePanel* panel = TabCustomizePanel(*tab)) panel->setVisible(tab == current);
  }
  if (TListPane* pane = StripListPane(window_); pane && current->SortSpec) pane->State().SetSortSpec(*current->SortSpec);
  if (link) link->ChangeToTab(current->TabId);
}

// --- the focus watch ---

void THeaderForm::MonitorHighlight() {
  if (parentWidget() && !parentWidget()->isVisible()) return;
  int32_t focused = -1;
  for (const TabInfoPtr& tab : TabTable(window_)) {
    for (int32_t j = 0; j < tab->ColumnCount() && focused < 0; ++j) {
      const auto& header = tab->Columns[static_cast<size_t>(j)].HeaderPanel;
      if (header && header->Inner() && header->Inner()->Edit()->isVisible() && header->Inner()->Edit()->hasFocus()) {
        focused = j;
      }
    }
    if (focused >= 0) break;
  }
  // The timer calls this every 50 ms, so it repaints only on a change: focus going from column 2
  // to 5 updates the strip's children once, and the next tick finds 5 again and stops. -1 means
  // that no header box has the focus.
  if (focused == focusedColumn_) return;
  focusedColumn_ = focused;
  if (const TabInfoPtr current = CurrentTabInfo(window_)) {
    if (TCustomizePanel* panel = TabCustomizePanel(*current)) {
      for (QWidget* child : panel->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) child->update();
    }
  }
}

void THeaderForm::RestoreFromTray(QWidget* mainForm, QWidget* searchBox) {
  if (window_ != 0) return;
  show();
  if (mainForm) {
    mainForm->showNormal();
    if (GetScannerVarConduit(true)->GetMinimizeToSysTray()) ShowAppInTaskbar(mainForm, true);
  }
  if (TMainFormLink* link = MainFormLink(window_)) link->BringApplicationToFront();
  // Must come after the windows are shown, since FocusSearchBox ignores a form or box that is not
  // visible.
  FocusSearchBox(mainForm, searchBox);
}

// --- plain functions ---

void MarkLastRunClosedOk() { WriteProductRegString("LastRunClosed", "Ok", true); }

void FocusSearchBox(QWidget* form, QWidget* box) {
  if (!form || !box || !form->isVisible() || !box->isVisible()) return;
  box->setFocus();
}

// The address is returned whether or not it is opened, and an empty one is not opened. Without a
// state file the built-in host is used.
std::string BuildContactUsUrl(int32_t kind, bool open) {
  const std::string host =
      StateIni() ? StateIni()->ReadString("General", "ContactUsHost", "https://www.ondo.example") : "https://www.ondo.example";
  const std::string url = ContactUsUrl(kind, host, LogId(), VersionText());
  if (open && !url.empty()) QDesktopServices::openUrl(QUrl(QString::fromStdString(url)));
  return url;
}

}  // namespace ondo
