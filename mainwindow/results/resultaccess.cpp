/*
 * Runs the user search with the list pane's sort keys, decides whether the outcome counts as a
 * delivery, and publishes it in a fixed order: current list, callback, repaint hook.
 * WithSearchResults adds the thread and callback checks and supplies the user-interface conduit's
 * last state. ForgetResults sets the re-run flag in that same state, which is how it forces the
 * next search.
 */
#include "mainwindow/results/resultaccess.h"

#include <QCoreApplication>
#include <QThread>
#include <map>
#include <string>

#include "core/logs/assertion.h"
#include "panes/list/listpanestate.h"
#include "scanning/usersearch/searchvarconduit.h"
#include "store/database.h"
#include "store/dbaccesslock.h"
#include "store/itemresults.h"

namespace ondo {

namespace {

// The search never sorts on more than three fields.
constexpr int32_t kMaxSortKeys = 3;

std::unique_ptr<TSortSpec> FetchSortSpec(const TListPaneState* pane) {
  auto spec = std::make_unique<TSortSpec>();
  if (!pane) return spec;
  const TSortSpec& keys = pane->SortSpec();
  // The limit counts keys copied, not keys looked at, so a null entry uses up no place; of five
  // valid keys the first three are taken in order.
  for (int32_t i = 0; i < keys.Count() && spec->Count() < kMaxSortKeys; ++i) {
    if (const TFieldSortInfo* key = keys.GetSortInfo(i)) spec->AddKey(key->FieldNumber(), key->Backward());
  }
  return spec;
}

}  // namespace

bool TResultAccess::FetchSearchResults(int32_t mode, TSearchVarConduit& conduit, const TResultsCallback& callback,
                                       TSearchLastState& lastState) {
  // Held until the function returns, so the repaint hook runs under the lock as well as the
  // callback.
  TDBAccessGuard guard;
  if (conduit.currentDatabaseId == -1 || (noSearchRunYet_ && mode != kSearchForced)) return false;
  const std::unique_ptr<TSortSpec> spec = FetchSortSpec(pane_);
  TDatabase* database = FindDatabase(conduit.currentDatabaseId);
  int32_t firstRow = -1, rowCount = -1, selected = -1;
  // Only a server-search tab passes its visible page and selection to the run; for other tabs all
  // three values stay -1.
  if (pane_ && pane_->IsServerSearchTab()) {
    firstRow = pane_->TopRow();
    rowCount = pane_->VisibleRows();
    selected = pane_->FirstSelectedItem();
  }
  bool changed = false;
  std::shared_ptr<IItemList> items;
  conduit.GetUserSearch().Run(mode, database, spec.get(), lastState, firstRow, rowCount, selected, changed, items);
  // The rows are painted with the terms' hit marks: new terms repaint them,
  // also when the run keeps the same rows.
  const std::map<int32_t, std::string>& terms = conduit.GetUserSearch().GetTerms().Texts();
  const bool newTerms = terms != markedTerms_;
  // Remembered even when nothing is delivered, so one change of terms asks for one repaint and not
  // for another on every later fetch.
  if (newTerms) markedTerms_ = terms;
  // An interrupted run leaves the re-run flag set: its list is not complete.
  const bool delivered = (changed || mode == kSearchForced) && items && !lastState.rerun;
  if (delivered) {
    // Stored before the callback, so code called from there finds the same list through
    // CurrentResults.
    current_ = items;
    if (callback) callback(items.get());
  }
  // The two branches exclude each other, so a fetch calls the hook at most once. A run without
  // delivery leaves the new-search mark set for the next one.
  if (delivered && newSearchLoaded_) {
    newSearchLoaded_ = false;
    if (repaintAll_) repaintAll_();
  } else if (newTerms && repaintAll_) {
    repaintAll_();
  }
  return delivered;
}

bool TResultAccess::WithSearchResults(int32_t mode, const TResultsCallback& callback) {
  const QCoreApplication* app = QCoreApplication::instance();
  ONDO_ASSERT(app && QThread::currentThread() == app->thread(), "main");
  ONDO_ASSERT(static_cast<bool>(callback), "main");
  TSearchVarConduit& conduit = UISearchVarConduit();
  return FetchSearchResults(mode, conduit, callback, conduit.lastState);
}

void TResultAccess::ForgetResults() {
  TDBAccessGuard guard;
  // Pointers obtained from CurrentResults must not be used after this, as the window gives up its
  // share of the list.
  current_.reset();
  UISearchVarConduit().lastState.rerun = true;
}

}  // namespace ondo
