#pragma once
// The web tab's handlers of its browser pool: they write each page's load
// state and progress into the user search's web rows (the row is the page
// key in decimal), and tell the desktop window (its TMainFormLink) to
// highlight a loaded page, hook its events, and update the URL box and the
// Back and Forward buttons. They act only while the pool is the one of the
// desktop window's current tab (the row updates only while that is the web
// tab, id 1). User-interface thread.
#include "panes/preview/multibrowser.h"
#include "store/tabs/columnsets.h"

namespace ondo {


TMultiBrowserEvents WebTabBrowserEvents();

}  // namespace ondo
