#pragma once
// The web tab's results in the desktop window (the TMainForm members are
// in mainwindow/mainform.h; mainwindow/webresults.cpp): Go on the web tab
// marks web results awaited (the wait cursor) and the header's fetch ends
// in WebResultsArrived; ShowWebResults reads the fetched pages into the
// web rows (FillWebResults), hands the tab's browser pool one page per
// record (keys: the record indexes in decimal; sponsored pages never
// preloaded), shows the first ordinary record's page and selects its row.
// The web buttons above the pages (mainwindow/webbuttons.h) act on the
// pool. User-interface thread.
#include <string>

namespace ondo {

struct GoogleResult;

// The address a record's page is shown from: its cached copy when it is to
// be shown, else its substitute address when it has one, else its address;
// a result read without its scheme gets "http://" back. Empty for no
// record.
std::string WebResultUrl(const GoogleResult* record);

}  // namespace ondo
