/*
 * Connects a browser pool's reports to the result list and the window through six stateless
 * lambdas. Each one looks up what it needs (current tab, window link, row) anew when it runs, so
 * nothing is held between calls and a report from a pool that is not on show falls through without
 * effect. A page's key ties it together: it finds the browser in the pool and the row in the
 * search.
 */
#include "panes/preview/multibrowsertab.h"

#include <exception>

#include "core/logs/usagelog.h"
#include "panes/mainformlink.h"
#include "scanning/usersearch/searchvarconduit.h"
#include "search/web/websearch.h"
#include "store/tabs/tabtable.h"

namespace ondo {

namespace {

// The desktop window's current tab, when its pool is this one.
TabInfoPtr TabOfPool(TMultiBrowser& pool) {
  TabInfoPtr tab = CurrentTabInfo(0);
  return tab && tab->Browser.get() == &pool ? tab : nullptr;
}

bool OnWebTab(TMultiBrowser& pool) {
  const TabInfoPtr tab = TabOfPool(pool);
  return tab && tab->TabId == kWebTabId;
}

// The row of the key; null when there is none.
TWebRow* RowOf(const std::string& key) {
  // std::stoi throws on a key that is not a number or does not fit an int, and the handler turns
  // that into null, like a row out of range. With 10 rows, keys "0" to "9" find one and "10" does
  // not.
  try {
    const int row = std::stoi(key);
    TUserSearch& search = GetSearchVarConduit().GetUserSearch();
    if (row < 0 || row >= search.WebRowCount()) return nullptr;
    return &search.WebRow(row);
  } catch (const std::exception&) {
    return nullptr;
  }
}

void Repaint() {
  if (TMainFormLink* link = MainFormLink(0)) link->RepaintResultList();
}

void UpdateButtons(TMultiBrowser& pool, const std::string& key) {
  // Back and Forward follow the current page, so a change in a background page must not touch
  // them.
  if (!pool.BrowserOfPage(key) || pool.CurrentKey() != key) return;
  if (TMainFormLink* link = MainFormLink(0)) link->EnableBackForward(pool.CanGoBack(key), pool.CanGoForward(key));
}

}  // namespace

TMultiBrowserEvents WebTabBrowserEvents() {
  TMultiBrowserEvents events;
  events.onPageNavigated = [](TMultiBrowser& pool, const std::string& key) {
    TMainFormLink* link = MainFormLink(0);
    TSlotBrowser* browser = pool.BrowserOfPage(key);
    if (!TabOfPool(pool) || !link || !browser) return;
    link->StopHitHighlighting();
    if (pool.CurrentKey() == key) {
      link->SetUrlBoxText(browser->LocationUrl());
      link->EnableBackForward(pool.CanGoBack(key), pool.CanGoForward(key));
    }
    link->AttachWebEvents(pool, key);
    link->RepaintResultList();
  };
  events.onPageLoaded = [](TMultiBrowser& pool, const std::string& key) {
    TMainFormLink* link = MainFormLink(0);
    if (!TabOfPool(pool) || !pool.BrowserOfPage(key)) return;
    if (link) link->HandleDocumentCompleteMultiBrowser(pool, key, pool.PageBookmarks(key));
    if (!OnWebTab(pool)) return;
    if (TWebRow* row = RowOf(key)) row->state = 2;
    Repaint();
  };
  events.onPageReleased = [](TMultiBrowser& pool, const std::string& key) {
    // A page that left a snapshot can still be shown, so its row keeps its progress and state;
    // otherwise both go back to 0.
    if (!OnWebTab(pool) || pool.HasSnapshot(key)) return;
    if (TWebRow* row = RowOf(key)) {
      row->progress = 0;
      row->state = 0;
    }
    Repaint();
  };
  events.onPageProgress = [](TMultiBrowser& pool, const std::string& key) {
    if (!OnWebTab(pool)) return;
    if (TWebRow* row = RowOf(key)) row->progress = pool.PageProgress(key);
    Repaint();
  };
  events.onCommandState = [](TMultiBrowser& pool, const std::string& key) {
    if (TabOfPool(pool)) UpdateButtons(pool, key);
  };
  events.onPageShown = [](TMultiBrowser& pool, const std::string& key) {
    if (!TabOfPool(pool)) return;
    if (OnWebTab(pool)) {
      const TWebRow* row = RowOf(key);
      const bool sponsored = row && row->record && row->record->kind != kNormalWebResult;
      try {
        WriteLogLine("Web View " + key + (sponsored ? " S" : ""));
      } catch (const std::exception&) {
        // The log is best effort.
      }
    }
    UpdateButtons(pool, key);
  };
  return events;
}

}  // namespace ondo
