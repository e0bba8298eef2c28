// The main window's search controls: the box's events bound to the window,
// the Search Toolbar's Clear button, the search tab strip on TabToolbarPanel,
// the focus keys, the watermark and the search usage log's timer.
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include "core/settings/adminini.h"
#include "core/settings/buildidentity.h"
#include "mainwindow/window/clickcounters.h"
#include "mainwindow/window/focusring.h"
#include "mainwindow/window/mainform.h"
#include "mainwindow/window/mainforms.h"
#include "mainwindow/searchbar/searchactivation.h"
#include "mainwindow/searchbar/searchbar.h"
#include "mainwindow/searchbar/searchbarlayout.h"
#include "mainwindow/searchbar/searchtarget.h"
#include "mainwindow/searchbar/searchwatermark.h"
#include "mainwindow/startup/usagestatlink.h"
#include "mainwindow/window/windowmessages.h"
#include "search/hotkeys/hotkeys.h"
#include "search/hotkeys/programhotkeys.h"
#include "search/tree/searchnodedata.h"
#include "search/saved/searchscreen.h"
#include "search/saved/searchselection.h"
#include "store/tabs/tabtable.h"

namespace ondo {

namespace {

constexpr int kSearchUsageLogMs = 5000;
constexpr int kTabStripHeight = 36;

// Gives an empty text when there is no hot-key list or no key stored for the search, so callers
// need no check of their own.
std::string StoredHotKeyText(const TSearchNodeData& data) {
  TOndoHotKeyList* list = ProgramHotKeyList();
  uint8_t modifiers = 0;
  uint16_t key = 0;
  if (!list || !list->FindStoredHotKey(&data.locator, kSearchHotKey, modifiers, key)) return {};
  return HotKeyHintText(modifiers, key);
}

// A tab of the strip makes its saved search the current one.
void SearchBarButtonClick(TMainForm& form, TSearchBarButton& clicked) {
  TSearchActivation& activation = form.Activation();
  // The search being left is cached while it is still the shown one; the step has to stay ahead of
  // LoadNodeSearch, which makes another search current.
  if (TSearchNodeData* shown = activation.GetSearchTabNodeData()) CacheNodeSearchState(*shown);
  TSearchNodeData* data = clicked.NodeData();
  // A button without node data changes nothing further: the selection is cleared only once there
  // is a search to load.
  if (!data) return;
  CurSearchSelectionInfo().Clear();
  LoadNodeSearch(data, true);
}

}  // namespace

// Creates widgets, connections and a timer on each run, so it is meant to run once per window,
// after searchToolbar_, tabToolbarPanel_ and activation_ exist. Both windows get the toolbar and
// the strip; the search screen, the external search message, the click counters and the usage log
// belong to the desktop window alone.
void TMainForm::CreateSearchControls() {
  searchTarget_ = std::make_unique<TMainFormSearchTarget>(*this);
  // The table borrows the pointer while searchTarget_ owns the object, so the target must stay
  // alive for as long as it is registered.
  SetSearchComboTarget(interfaceIndex_, searchTarget_.get());
  // The window bound last is the one the box serves.
  BindMainSearchCombo(searchCombo_, interfaceIndex_);
  if (Desktop()) InstallMainWindowSearchScreen();

  // The Search Toolbar: "Search:", the box, Clear.
  auto* row = static_cast<QHBoxLayout*>(searchToolbar_->layout());
  // The cast above relies on the toolbar having a horizontal box layout. Index 0 puts the label
  // ahead of what the layout already holds.
  auto* label = new QLabel("Search:", searchToolbar_);
  label->setObjectName("SearchLabel");
  row->insertWidget(0, label);
  // Refine shows on this bar in the portal edition only.
  auto* refine = new QPushButton(Edition() == kEditionPortal ? "Refine" : "R&efine Search", searchToolbar_);
  refine->setObjectName("RefineSearchButton");
  refine->setCheckable(true);
  // Without focus on click the keyboard stays where it was, so the user can go on typing in the
  // box.
  refine->setFocusPolicy(Qt::NoFocus);
  refine->setVisible(Edition() == kEditionPortal);
  row->addWidget(refine);
  // The click only leaves a mark in the activation; no search starts here.
  connect(refine, &QPushButton::clicked, this, [this] { activation_->refinePending = true; });
  auto* clear = new QPushButton("C&lear", searchToolbar_);
  clear->setObjectName("ClearButton");
  clear->setFocusPolicy(Qt::NoFocus);
  row->addWidget(clear);
  connect(clear, &QPushButton::clicked, this, [this] { activation_->ClearButtonClick(); });
  InstallSearchWatermark(searchCombo_, Edition());

  searchBar_ = new TSearchBar(tabToolbarPanel_);
  // The strip takes its height once it has tabs; the empty strip stays a
  // thin band.
  const int emptyHeight = tabToolbarPanel_->minimumHeight();
  // The empty height is captured by value because setFixedHeight overwrites the panel's minimum
  // height, so reading it later would give the last height set. A count of 0 restores it, 1 or
  // more gives 36.
  searchBar_->onButtonCountChanged = [this, emptyHeight](int count) {
    tabToolbarPanel_->setFixedHeight(count > 0 ? kTabStripHeight : emptyHeight);
  };
  tabToolbarPanel_->setFixedHeight(emptyHeight);
  // The callbacks are in place before the activation receives the strip, so whatever it does with
  // the strip finds them set.
  searchBar_->hotKeyText = &StoredHotKeyText;
  searchBar_->onButtonClick = [this](TSearchBar&, TSearchBarButton& clicked) { SearchBarButtonClick(*this, clicked); };
  searchBar_->onRequiredWidthChanged = [this](int width) { tabToolbarPanel_->setMinimumWidth(width); };
  activation_->SetSearchBar(searchBar_);
  TAdminIni* ini = StateIni();
  // Without an ini the highlight rectangle is off; with one, only a value of 0 turns it on.
  TSearchBar::SetHighlightRectDisabled(!ini || ini->AdminReadInteger("General", "DisableTabHighlightRect", 1, false) != 0);

  InstallFocusKeys(*this);

  if (Desktop()) {
    // The handler captures no window and looks the desktop form up for each message. It returns
    // true either way, and the sender learns from result, 1 or 0, whether a window took the
    // request.
    SetCopyDataHandler(kCopyDataExternalSearch, [](platform::HWND, pid_t, std::uint64_t, const std::string& data,
                                                   platform::LRESULT& result) {
      result = HandleExternalSearchCopyData(data) ? 1 : 0;
      return true;
    });
    InstallClickCounters();
    auto* usageTimer = new QTimer(this);
    usageTimer->setObjectName("SearchUsageLogTimer");
    // Tab, text and selection are read anew at each tick, so the log gets the state of that
    // moment; no current tab is logged as -1. The timer is a child of the window and ends with it.
    connect(usageTimer, &QTimer::timeout, this, [this] {
      const TabInfoPtr tab = CurrentTabInfo(interfaceIndex_);
      UsageStatLink().LogSearch(tab ? tab->TabId : -1, GetMainSearchText(), CurSearchSelectionInfo().locator,
                                activation_->GetSelectedSearchNodeData(), "Main");
    });
    usageTimer->start(kSearchUsageLogMs);
  }
}

// False means there was no desktop window to take the request; the data is not parsed then.
bool HandleExternalSearchCopyData(const std::string& data) {
  TMainForm* form = MainFormOf(kDesktopInterface);
  if (!form) return false;
  form->Activation().ActivateExternalRequest(ParseCopyDataSearchRequest(data));
  return true;
}

}  // namespace ondo
