#pragma once
// The desktop main window's searches pane, favourites and saved-search
// commands together, and their wiring: the trees' event handlers (search
// selected, dropped from the other tree, moved, dragged out, edit starting,
// renamed or deleted), the trees' window link (search/tree/treeinteraction.h),
// the saved searches' hot keys in the application hook, and the first
// build of the favourites bar and tabs. The three objects are children of
// the form. User-interface thread.
#include <memory>

namespace ondo {

class TMainForm;
class TSearchesPane;
class TFavorites;
class TSavedSearchCommands;
class TTreeWindowLink;

class TSearchesParts {
 public:
  // Needs the program's trees (search/tree/searchtrees.h); without them the
  // window gets no pane (Pane() null).
  explicit TSearchesParts(TMainForm& form);
  ~TSearchesParts();

  TSearchesPane* Pane() const { return pane_; }
  TFavorites* Favorites() const { return favorites_; }
  TSavedSearchCommands* Commands() const { return commands_; }

  // The start-up's bars: the favourites bar, both trees saved, the
  // favourite tabs on the strip.
  void BuildBars();
  // The idle pass: the splitter's click, the Searches menu's clearing.
  void IdleWork();
  // The close: "FavBarVisible" stored and the bar's buttons freed.
  void CleanUp();

 private:
  TMainForm& form_;
  TSearchesPane* pane_ = nullptr;
  TFavorites* favorites_ = nullptr;
  TSavedSearchCommands* commands_ = nullptr;
  std::unique_ptr<TTreeWindowLink> link_;
};

}  // namespace ondo
