/*
 * Moves searches between the window, TSearchState objects and files. CaptureSearchState reads the
 * window into a state and ApplySearchState does the reverse, both matching columns by caption. On
 * a change of search, CacheNodeSearchState has to run while the selection still names the old
 * node; it leaves a working state and perhaps carried-over terms. LoadNodeSearch then finds or
 * reads the new node's state, merges those terms when asked, applies the state and moves the
 * selection. The tree hooks, the search to resume and the carried-over state are program-wide and
 * have no lock.
 */
#include "search/saved/searchscreen.h"

#include <algorithm>
#include <filesystem>
#include <optional>

#include "core/text/asciitext.h"
#include "core/logs/assertion.h"
#include "core/atomicwrite.h"
#include "core/messages.h"
#include "core/text/translations.h"
#include "core/logs/usagelog.h"
#include "platform/messagebox.h"
#include "scanning/varconduit.h"
#include "search/saved/searchselection.h"
#include "search/saved/searchstatefile.h"
#include "search/saved/searchwindow.h"

namespace ondo {

namespace {

TSearchTreeHooks& TreeHooks() {
  static TSearchTreeHooks hooks;
  return hooks;
}

// Holds at most one search to resume. LoadNodeSearch empties it when it meets that search, so a
// request works once.
std::optional<TSearchLocator>& ResumedSearch() {
  static std::optional<TSearchLocator> locator;
  return locator;
}

// A merge leaves this state in place; it goes when CacheNodeSearchState runs for the search on
// screen or FreeCarriedOverState is called.
std::unique_ptr<TSearchState>& CarriedOver() {
  static std::unique_ptr<TSearchState> state;
  return state;
}

// The tab's caption equal to the name ignoring case; null when none.
const TColumnInfo* ColumnOfCaption(const TTabInfo& tab, const std::string& name) {
  // The first match wins. The result points into the tab's own Columns, which lets
  // ApplySearchState compare columns by address.
  for (const TColumnInfo& column : tab.Columns) {
    if (EqualsNoCase(column.Caption, name)) return &column;
  }
  return nullptr;
}

int32_t NonZero(int32_t size) { return size == 0 ? 20 : size; }

const char* TrueFalse(bool flag) { return flag ? "True" : "False"; }

void TrackUse(const TSearchState&) {
  // The usage tracker counts the uses of user searches once it exists.
}

std::string TextOr(const std::string& id, const std::string& english) {
  return Translations().Has(id) ? Translate(id) : english;
}

}  // namespace

void SetSearchTreeHooks(TSearchTreeHooks hooks) { TreeHooks() = std::move(hooks); }

void CaptureSearchState(TSearchState& state, const std::string& baseName) {
  // Comes first because it throws on a bad name, before any other field of the state has been
  // touched.
  state.SetBaseName(baseName);
  TSearchWindow& window = SearchWindow();
  const TabInfoPtr tab = window.CurrentTab(0);
  ONDO_ASSERT(tab != nullptr, "savedsearchesmanage");
  state.TabName = tab->Name;
  state.Search = window.MainSearchText(0, *tab);
  state.ViewSplitMode = window.PaneLayout();
  const int32_t width = window.RememberedListWidth();
  const int32_t height = window.RememberedListHeight();
  // A remembered size wins over the pane's present one, and 0 stands for nothing remembered.
  // Remembered 0 with a pane of 310 gives 310; 0 for both gives 20.
  state.ListPaneWidth = NonZero(width != 0 ? width : window.ListPaneWidth());
  state.ListPaneHeight = NonZero(height != 0 ? height : window.ListPaneHeight());
  // Looks at the preview's width in layout 0 and its height in layout 1; in other layouts the
  // splitter never counts as collapsed.
  state.MainSplitterCollapsed = (state.ViewSplitMode == 0 && window.PreviewPaneWidth() == 0) ||
                                (state.ViewSplitMode == 1 && window.PreviewPaneHeight() == 0);
  state.HeaderRows = window.HeaderRowCount(*tab);
  // Has to come before the loop, which runs over the column states and gives them their search
  // texts.
  window.WriteColumns(*tab, state);
  for (int32_t i = 0; i < state.ColStateCount(); ++i) {
    TColSearchState& column = *state.GetColState(i);
    const TColumnInfo* info = ColumnOfCaption(*tab, column.Name);
    ONDO_ASSERT(info != nullptr, "savedsearchesmanage");
    column.Search = window.ColumnSearchText(0, *tab, info->Caption);
  }
  {
    std::lock_guard lock(TabTableLock());
    // Taken under the lock as a copy; a tab without a sort spec gives an empty one.
    state.SetSortSpec(tab->SortSpec ? *tab->SortSpec : TSortSpec());
  }
  state.SetupServerSearchFromTab();
}

std::unique_ptr<TSearchState> NewSearchState(const std::string& baseName, uint32_t uid, uint32_t version,
                                             bool useSearchTermData, bool useSplitterData,
                                             bool useColumnData, int32_t iconIndex) {
  // The constructor takes the icon before the version, unlike this function's own parameters.
  auto state = std::make_unique<TSearchState>(uid, iconIndex, version);
  CaptureSearchState(*state, baseName);
  state->UseSearchTermData = useSearchTermData;
  state->UseSplitterData = useSplitterData;
  state->UseColumnData = useColumnData;
  return state;
}

void SaveSearchStateFile(const std::string& path, uint32_t uid, uint32_t version, bool useSearchTermData,
                         bool useSplitterData, bool useColumnData, int32_t iconIndex) {
  const std::string fileName = SearchFileName(path);
  const std::size_t dot = fileName.rfind('.');
  // Cuts at the last dot, so "Mail.v2.Ondo" has the base name "Mail.v2".
  auto state = NewSearchState(dot == std::string::npos ? fileName : fileName.substr(0, dot), uid, version,
                              useSearchTermData, useSplitterData, useColumnData, iconIndex);
  state->SetFileName(fileName);
  state->SetFolder(SearchFileFolder(path));
  state->SaveToFile();
}

bool ApplySearchState(const TSearchState& state, TSearchNodeData* nodeData) {
  TSearchWindow& window = SearchWindow();
  const TabInfoPtr tab = state.FindTab();
  if (!tab || window.TabHidden(0, *tab)) return false;
  // Every column first, so that a state the tab no longer fits changes nothing.
  for (int32_t i = 0; i < state.ColStateCount(); ++i) {
    if (!ColumnOfCaption(*tab, state.GetColState(i)->Name)) return false;
  }
  if (state.Type == kUserSearch) TrackUse(state);
  // No return may be added between here and ResumeListAlignment, or the list alignment would stay
  // suspended.
  window.SuspendListAlignment();
  window.SetRememberedListSize(state.ListPaneWidth, state.ListPaneHeight);
  window.SetPaneLayout(state.ViewSplitMode, state.ListPaneWidth, state.ListPaneHeight);
  window.ScrollResultListLeft();
  // The pending main text is used once: the flag is cleared here, so the next apply takes the
  // state's own text.
  if (nodeData && nodeData->overrideMain) {
    nodeData->overrideMain = false;
    window.SetMainSearchText(0, *tab, nodeData->nextMainSearchString);
  } else {
    window.SetMainSearchText(0, *tab, state.Search);
  }
  window.LayOutColumns(*tab, state);
  std::vector<const TColumnInfo*> filled;
  for (int32_t i = 0; i < state.ColStateCount(); ++i) {
    const TColSearchState& column = *state.GetColState(i);
    const TColumnInfo* info = ColumnOfCaption(*tab, column.Name);
    window.SetColumnSearchText(0, *tab, info->Caption, column.Search);
    window.FitColumnSearchField(0, *tab, info->Caption);
    filled.push_back(info);
  }
  // Columns the state doesn't mention are emptied, as terms of the search shown before would
  // otherwise stay in their fields.
  for (const TColumnInfo& column : tab->Columns) {
    if (std::find(filled.begin(), filled.end(), &column) == filled.end()) {
      window.SetColumnSearchText(0, *tab, column.Caption, "");
    }
  }
  {
    std::lock_guard lock(TabTableLock());
    // The tab gets a copy of its own, so sorting the list later leaves the state as it was.
    tab->SortSpec = TSortSpec::CreateCopy(&state.SortSpec());
  }
  window.ClearCurrentItem();
  window.SelectTab(0, tab->TabId);
  window.UpdateWindowCaption();
  window.ResumeListAlignment();
  // The click flips the splitter, so it is sent only when state and window disagree.
  if (state.MainSplitterCollapsed != window.PreviewPaneCollapsed()) window.PreviewSplitterClick();
  return true;
}

void ClearTabSearch(int32_t window) {
  TSearchWindow& screen = SearchWindow();
  const TabInfoPtr tab = screen.CurrentTab(window);
  if (!tab) return;
  screen.SetMainSearchText(window, *tab, "");
  for (const TColumnInfo& column : tab->Columns) {
    screen.SetColumnSearchText(window, *tab, column.Caption, "");
    screen.FitColumnSearchField(window, *tab, column.Caption);
  }
  // Changing the remembered text and item makes both differ from what the preview was built for,
  // which forces a new build.
  screen.LastPreviewSearchText() += "a";
  ++screen.PreviewedItem();
  screen.SelectTab(0, tab->TabId);
  screen.UpdateWindowCaption();
}

void CacheNodeSearchState(TSearchNodeData& nodeData) {
  // The capture reads whatever is on screen, so for any other node it would store the wrong search
  // under that node's name.
  if (!SameSearchLocator(nodeData.locator, CurSearchSelectionInfo().locator, false)) return;
  auto working = NewSearchState(nodeData.GetName(), nodeData.GetSearchUID(), nodeData.GetSearchVersion(), true,
                                true, true, nodeData.GetIconIndex());
  // NewSearchState doesn't set the type, so it is taken over from the node here.
  working->Type = nodeData.type;
  nodeData.workingState = std::move(working);
  // Dropped before the test below, so that a search that carries nothing over doesn't leave the
  // terms of an earlier one behind.
  CarriedOver().reset();
  // A Shift-click carries the terms over even with CarryOverSearchTerms off,
  // so with that click type they are kept in any case.
  IScannerVarConduit conduit = GetScannerVarConduit(false);
  if (nodeData.SavedState() && (conduit->GetCarryOverSearchTerms() || conduit->GetCarryOverClickType() == 1)) {
    // Works on a clone because the saved terms are taken out of it, while the working state has to
    // keep them all.
    auto carried = nodeData.workingState->Clone();
    carried->KeepOnlyTermsAddedTo(*nodeData.SavedState());
    CarriedOver() = std::move(carried);
  }
  if (TreeHooks().checkTrees) TreeHooks().checkTrees("cache search state");
}

void SaveWorkingCopy(const TSearchNodeData& nodeData) {
  if (!nodeData.workingState) return;
  // WriteXml gives the element alone, so the declaration goes in front.
  std::string text(kSearchXmlDeclaration);
  text += nodeData.workingState->WriteXml();
  std::string reason;
  if (!ReplaceFileAtomically(nodeData.GetWorkingCopyPath(), text, &reason)) {
    throw std::runtime_error("Cannot write the working copy " + nodeData.GetWorkingCopyPath() + ": " + reason);
  }
}

namespace {

// The working state of a search not loaded yet: the working copy's layout
// with the saved file's terms, or the saved file's state.
// Resumed: the working copy as it is, while its tab is shown.
std::unique_ptr<TSearchState> ReadWorkingState(const TSearchNodeData& nodeData, bool resumed) {
  // Null when the saved file is gone; the returns below may pass that null on to LoadNodeSearch.
  auto saved = LoadSearchStateFile(nodeData.GetFilePath());
  std::error_code error;
  // With the error code this doesn't throw; a path that can't be examined counts as no working
  // copy.
  if (!std::filesystem::exists(nodeData.GetWorkingCopyPath(), error)) return saved;
  auto working = LoadSearchStateFile(nodeData.GetWorkingCopyPath());
  if (!working) return saved;
  if (resumed) {
    const TabInfoPtr tab = working->FindTab();
    if (tab && !SearchWindow().TabHidden(0, *tab)) return working;
    return saved;
  }
  // When the saved file is gone, the working copy is used with its own terms. When the saved terms
  // don't fit the copy's columns, the saved state is used whole, layout included.
  if (saved && !working->TakeSearchTermsFrom(*saved)) return saved;
  return working;
}

void ReportBlankSearch(const TSearchNodeData& nodeData) {
  const std::string stars(20, '*');
  // A braced list in a range-for must have one element type, hence the std::string around the
  // plain literals.
  for (const std::string& line :
       {stars, std::string("Error loading search. It is blank."), "Node Name: " + nodeData.GetName(),
        std::string("In Favorites: ") + TrueFalse(nodeData.inFavorites),
        std::string("Override Main: ") + TrueFalse(nodeData.overrideMain),
        "m_nextMainSearchString: " + nodeData.nextMainSearchString,
        std::string("m_doCarryOverOnNextSelect: ") + TrueFalse(nodeData.doCarryOverOnNextSelect),
        std::string("m_deleted: ") + TrueFalse(nodeData.deleted), stars}) {
    WriteLogLine(line, true);
  }
}

void ShowLoadFailure() {
  ShowMessageBox(0, TextOr("IDS_631", "Unable to load the saved search."), "Error",
                 platform::MB_OK | platform::MB_ICONERROR, platform::IDOK);
}

}  // namespace

// Prepares the node's working state and, with `apply`, shows it and records it as the selection.
// Without `apply` the window and the selection stay as they are, but the state is still read and
// merged.
void LoadNodeSearch(TSearchNodeData* nodeData, bool apply) {
  if (!nodeData) return;
  // The request is read and cleared before any return, so it can't carry over into a later load.
  const bool carryOver = nodeData->doCarryOverOnNextSelect;
  nodeData->doCarryOverOnNextSelect = false;
  TCurSearchSelectionInfo& selection = CurSearchSelectionInfo();
  // Paths are compared, not nodes, so the same search reached through another node also counts as
  // on screen.
  if (nodeData->GetFilePath() == selection.GetFilePath()) return;
  const bool resumed = ResumedSearch() && SameSearchLocator(*ResumedSearch(), nodeData->locator, false);
  if (resumed) ResumedSearch().reset();
  const bool hadWorkingState = nodeData->workingState != nullptr;
  if (!hadWorkingState) nodeData->workingState = ReadWorkingState(*nodeData, resumed);
  // Only a state the node already held is checked here. One just read has passed the same test in
  // LoadSearchState, which throws on a blank tab or file name.
  if (hadWorkingState &&
      (nodeData->workingState->TabName.empty() || nodeData->workingState->FileName().empty())) {
    ReportBlankSearch(*nodeData);
    throw ESearchStateFile("Invalide nodeData attempting to be loaded.");
  }
  if (carryOver) MergeCarriedOverTerms(*nodeData);
  if (!apply) return;
  // A search whose file has gone since the list was read cannot be shown.
  if (nodeData->workingState && ApplySearchState(*nodeData->workingState, nodeData)) {
    // While the trees haven't set the hook this is false, and the place becomes the favorites.
    const bool inSavedTree = TreeHooks().savedTreeHasSelection && TreeHooks().savedTreeHasSelection();
    selection.place = inSavedTree ? kSelectionSavedTree : kSelectionFavorites;
    selection.SetLocator(nodeData->locator);
    SearchWindow().SetServerSearchList(nodeData->workingState->IsServerSearch());
    SearchWindow().NewSearchLoaded();
  } else {
    ShowLoadFailure();
  }
}

void ResumeWorkingCopyOnNextLoad(const TSearchLocator& locator) {
  if (locator.name.empty()) {
    ResumedSearch().reset();
  } else {
    ResumedSearch() = locator;
  }
}

void MergeCarriedOverTerms(TSearchNodeData& nodeData) {
  // Needs the carried terms, the working state and the saved state; with any of them missing
  // nothing is merged.
  if (!CarriedOver() || !nodeData.workingState || !nodeData.SavedState()) return;
  nodeData.workingState->MergeSearchTerms(*CarriedOver(), *nodeData.SavedState());
}

// Click type 0 needs the option on and a plain click. Click type 1 needs Shift and ignores the
// option, so a plain click then carries nothing. Other click types never carry over.
bool ShouldCarryOverSearchTerms(bool shiftHeld) {
  IScannerVarConduit conduit = GetScannerVarConduit(false);
  const bool on = conduit->GetCarryOverSearchTerms();
  const int32_t clickType = conduit->GetCarryOverClickType();
  return (on && clickType == 0 && !shiftHeld) || (clickType == 1 && shiftHeld);
}

// The pointer is borrowed: the next CacheNodeSearchState of the shown search or
// FreeCarriedOverState destroys the state behind it.
TSearchState* CarriedOverState() { return CarriedOver().get(); }

void FreeCarriedOverState() { CarriedOver().reset(); }

}  // namespace ondo
