#pragma once
// Putting saved searches on screen and capturing the search on screen, the
// working copies (".OndoB") of the user's unsaved changes, and the search
// terms carried over from one saved search to the next. Everything goes
// through the search window (search/saved/searchwindow.h) and the current search
// selection (search/saved/searchselection.h). User-interface thread.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "search/saved/savedsearch.h"
#include "search/tree/searchnodedata.h"

namespace ondo {

// What these operations ask of the searches trees; until the trees fill
// them in, no tree has a selection and checking does nothing.
struct TSearchTreeHooks {
  std::function<bool()> savedTreeHasSelection{};
  std::function<void(const std::string& reason)> checkTrees{};
};
void SetSearchTreeHooks(TSearchTreeHooks hooks);

// From the desktop window's current tab: the base name (EInvalidStateName
// when it is none, the state unchanged), tab name, main text, pane layout
// and sizes (a size of 0 becomes 20), whether the preview is collapsed,
// the header rows, every column with its search text (internal check
// "savedsearchesmanage" when a column is no caption of the tab), the sort
// order and the server part. Internal check when the window has no tab.
void CaptureSearchState(TSearchState& state, const std::string& baseName);
std::unique_ptr<TSearchState> NewSearchState(const std::string& baseName, uint32_t uid, uint32_t version,
                                             bool useSearchTermData, bool useSplitterData,
                                             bool useColumnData, int32_t iconIndex);
// The search on screen written to the file (folder and name from the path).
void SaveSearchStateFile(const std::string& path, uint32_t uid, uint32_t version, bool useSearchTermData,
                         bool useSplitterData, bool useColumnData, int32_t iconIndex);

// Puts the state on the desktop window. False, with nothing changed, when
// no visible tab has the state's tab name or one of its column states
// names no column of the tab. A node data's pending main text replaces the
// state's (and is then used up).
bool ApplySearchState(const TSearchState& state, TSearchNodeData* nodeData);
// Empties the main text and column fields of the window's current tab
// (0 desktop, 1 embedded) and makes the desktop window build its preview
// again.
void ClearTabSearch(int32_t window);

// Before the selection leaves the search on screen: its working state is
// captured and what the user typed on top of the saved terms is kept for
// carrying over (General CarryOverSearchTerms on, or CarryOverClickType 1:
// a Shift-click carries them regardless). Nothing for another search.
void CacheNodeSearchState(TSearchNodeData& nodeData);
// Writes the working state, when there is one, to the working copy.
// std::runtime_error when it cannot be written.
void SaveWorkingCopy(const TSearchNodeData& nodeData);
// Puts the saved search on screen (with `apply`) unless it is on screen
// already: the working copy's layout with the ".Ondo" file's terms (the
// file's state alone when they no longer fit), the carried-over terms when
// the node data asks for them. A failed apply shows "Unable to load the
// saved search."; ESearchStateFile "Invalide nodeData attempting to be
// loaded." (after a block in "usage.log") for a blank working state.
void LoadNodeSearch(TSearchNodeData* nodeData, bool apply);
// The next LoadNodeSearch of the search of this locator puts its working
// copy back as it was written, its tab, terms and layout (the search on
// screen at the last close coming back at the start); the ".Ondo" file's
// state when the copy is missing, unreadable or of a tab no longer shown.
// An empty locator cancels it.
void ResumeWorkingCopyOnNextLoad(const TSearchLocator& locator);
void MergeCarriedOverTerms(TSearchNodeData& nodeData);
// By General CarryOverSearchTerms and CarryOverClickType (0 plain click,
// 1 Shift-click).
bool ShouldCarryOverSearchTerms(bool shiftHeld);
// The carried-over terms (null when none), for tests and the trees.
TSearchState* CarriedOverState();
void FreeCarriedOverState();

}  // namespace ondo
