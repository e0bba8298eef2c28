#pragma once
// Making a search the current one in a main window: by kind or by saved-
// search name (also from outside: the desk band's copy-data request and the
// "-deskbandsearch" start), the Clear command, the window title naming the
// current search, the saved search now current, and the search page. The
// saved-searches tree and the favourites tree are the program's
// (search/tree/searchtrees.h); a window without them activates nothing. One
// object per main window, owned by it. User-interface thread.
#include <cstdint>
#include <string>
#include <vector>

#include "mainwindow/searchbar/externalsearch.h"

namespace ondo {

class TMainForm;
class TSearchBar;
class TSearchNodeData;

class TSearchActivation {
 public:
  explicit TSearchActivation(TMainForm& form);

  // Kind -1 is Clear; else the saved search of the kind's name.
  void ActivateNewSearch(int32_t kind, const std::string& searchText, const std::string& origin);
  // Nothing without the saved-searches tree manager. The search is selected
  // in the favourites tree, else in the saved-searches tree, with the text
  // as its main search text; no tree holding it leaves the window cleared
  // with the focus in the box.
  void ActivateNewNamedSearch(const TSearchLocator& locator, const std::string& searchText,
                              const std::string& origin);
  void ActivateExternalRequest(const TExternalSearchRequest& request);
  bool SelectSearchInTrees(const TSearchLocator& locator, bool overrideMain, const std::string& searchText);

  // The strip's tab of the saved search becomes active; false when none.
  bool HighlightCorrespondingSearchTab(const TSearchLocator& locator);
  // The favourites bar's button; nothing while the window has no bar.
  void HighlightCorrespondingFavoritesButton(const TSearchLocator& locator);

  void ClearButtonClick();
  TSearchNodeData* GetSelectedSearchNodeData() const;
  TSearchNodeData* GetSearchTabNodeData() const;
  void ClearSearchSelection();
  void UpdateWindowCaption();
  // The title the window shows now.
  std::string CaptionName() const;

  // Portal features only: the search page of the current selection.
  void SelectSearchPage(bool noPage);
  bool NoSearchPageShown() const { return searchPage_.empty(); }
  const std::string& SearchPagePath() const { return searchPage_; }

  // File > Open > Search's file, kept until a tree, tab or bar selection.
  void SetOpenedFile(const std::string& path) { openedFile_ = path; }
  const std::string& OpenedFile() const { return openedFile_; }

  void SetSearchBar(TSearchBar* bar) { bar_ = bar; }
  TSearchBar* SearchBar() const { return bar_; }

  // The window's focus flags (the message hook reads them).
  bool listShouldHoldFocus = false;
  bool previewMayHoldFocus = false;
  bool pimPreviewDeferred = false;
  // Refine mode (mainwindow/searchbar/refinemode.h): shown fields, and the button's
  // request for the idle pass.
  bool refineOn = false;
  bool refinePending = false;

 private:
  // The active tab's or the pressed favourites button's search back to its
  // saved terms, loaded again; false without node data or saved state.
  bool RevertNodeToSaved(TSearchNodeData* data);
  TSearchNodeData* ActiveTabNodeData() const;
  TSearchNodeData* PressedButtonNodeData() const;

  TMainForm& form_;
  TSearchBar* bar_ = nullptr;
  std::string openedFile_;
  std::string searchPage_;
};

// Kept once the window's first idle pass handled "-deskbandsearch" and
// "-deskbandhelp" (the help request goes out as WM_ONDO_DESKBAND 1, 0).
void RunDeskbandStartRequests(TMainForm& form, const std::vector<std::string>& arguments);
// The desktop window activates the copy-data request 128; false without
// the window.
bool HandleExternalSearchCopyData(const std::string& data);

}  // namespace ondo
