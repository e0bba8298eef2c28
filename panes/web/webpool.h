#pragma once
// The browser pool's slots over Qt WebEngine, and the web tab's pools of a
// window. A slot's TMyBrowser (scripts on, downloads as the page asks) is
// made on its first real navigation; its signals become the pool's browser
// events: the URL change is the navigate-complete, load progress the
// progress, the end of the load the document-complete, the history the
// command states, a key up or mouse up in the page the user's input. A
// page's new window never opens in the pool: a user-initiated request the
// pool allows goes to StartNewWindow (http and https only). The snapshot
// is a grab() of the view after the load. User-interface thread only.
#include <memory>

#include "panes/preview/browserpoolparts.h"

namespace ondo {

class TMyBrowser;

class TWebBrowserPoolParts : public TBrowserPoolWidgets {
 public:
  using TBrowserPoolWidgets::TBrowserPoolWidgets;
  std::unique_ptr<TSlotBrowser> MakeBrowser(TMultiBrowser& pool, int32_t slot) override;
};

// The view of a slot (null before its first navigation or for a text slot).
TMyBrowser* SlotView(TSlotBrowser* browser);

// The parts the program uses this run: WebEngine slots when
// WebEngineUsable(), else text-browser slots.
std::unique_ptr<TBrowserPoolParts> MakeProgramBrowserPoolParts(QWidget* panel);

// For each web tab (id 1) of the window's tab table: a pool over the
// preview panel, stored in the tab's record. Tabs that have a pool keep it.
void CreateWebTabBrowsers(int32_t window, QWidget* previewPanel);

}  // namespace ondo
