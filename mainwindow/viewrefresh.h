#pragma once
// Refreshing and repainting a main window's views as a whole.
//
// RefreshViews (F5, and the first restore after a minimised start): the
// result list redrawn, the e-mail browser's page reloaded when it shows one
// and the current tab's browser pool's page refreshed.
// RepaintViews (the embedded window's placement moved or clipped it): the
// preview brought up to date (a desktop window's) and every pane of the
// window redrawn.
//
// User-interface thread; both do nothing for a part the window lacks.
namespace ondo {

class TMainForm;

void RefreshViews(TMainForm& form);
void RepaintViews(TMainForm& form);

}  // namespace ondo
