#pragma once
// A main window's access to its search's results: the fetch that runs the
// user search of a search conduit under the UI database access lock and
// hands the sorted item list to a callback, and the window's current list
// (the one last delivered), which the result list reads through the
// window's pane link because it keeps no results of its own.
//
// Delivery: mode kSearchIncremental (0) delivers only when the search says
// the result may have changed, nothing at all while NoSearchRunYet is set;
// mode kSearchForced (1) always runs a complete, sorted search. A run that
// was interrupted (the last state's re-run flag stays set) or gave no list
// delivers nothing; the current list then stays as it was.
//
// The new-search mark (a saved search was loaded into the window): the next
// delivery clears it and calls the repaint-all hook. A run whose terms differ
// from the last run's calls the hook too, delivered or not: the rows carry
// the terms' hit marks.
//
// WithSearchResults is the user-interface entry: it raises AssertionFailure
// (source "main") off the user-interface thread or without a callback.
// FetchSearchResults may run on any thread with that thread's conduit; the
// UI database access lock (re-entrant) keeps the runs apart. Callbacks run
// under that lock and must not wait for the scanner thread.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace ondo {

class IItemList;
class TListPaneState;
class TSearchLastState;
class TSearchVarConduit;

using TResultsCallback = std::function<void(IItemList* results)>;

class TResultAccess {
 public:
  TResultAccess() = default;
  TResultAccess(const TResultAccess&) = delete;
  TResultAccess& operator=(const TResultAccess&) = delete;

  // The list pane whose sort keys and visible page the fetch uses (null:
  // none, no sort keys); not owned.
  void SetListPane(TListPaneState* pane) { pane_ = pane; }
  // Called when a delivery cleared the new-search mark.
  void SetRepaintAllHook(std::function<void()> hook) { repaintAll_ = std::move(hook); }

  // The fetch (see above); true when results were delivered, in which case
  // the callback (when given) ran with them and they became the current
  // list.
  bool FetchSearchResults(int32_t mode, TSearchVarConduit& conduit, const TResultsCallback& callback,
                          TSearchLastState& lastState);
  // The fetch with the user-interface conduit and its last state.
  bool WithSearchResults(int32_t mode, const TResultsCallback& callback);

  // The list last delivered; null when none (or forgotten).
  IItemList* CurrentResults() const { return current_.get(); }
  // After a tab or search change: no current list, and the next run of the
  // user-interface conduit's search runs whatever else is unchanged.
  void ForgetResults();

  bool NoSearchRunYet() const { return noSearchRunYet_; }
  void SetNoSearchRunYet(bool on) { noSearchRunYet_ = on; }
  bool NewSearchLoaded() const { return newSearchLoaded_; }
  void SetNewSearchLoaded(bool on) { newSearchLoaded_ = on; }

 private:
  TListPaneState* pane_ = nullptr;
  std::shared_ptr<IItemList> current_;
  std::function<void()> repaintAll_;
  std::map<int32_t, std::string> markedTerms_;  // the terms of the last run
  bool noSearchRunYet_ = true;
  bool newSearchLoaded_ = false;
};

}  // namespace ondo
