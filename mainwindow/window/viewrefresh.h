#pragma once
// Refreshing and repainting a main window's views as a whole.
//
// RefreshViews (F5, and the first restore after a minimised start): the
// result list redrawn, the e-mail browser's page reloaded when it shows one
// and the current tab's browser pool's page refreshed.
// RepaintViews (the embedded window's placement moved or clipped it): the
// window's preview brought up to date and every pane of the window (its
// header with the column search fields, the list, the splitter, the
// preview) redrawn.
//
// UpdateEveryPreview (the hit highlighting switched on or off in the
// options): each main window's preview rebuilt.
//
// User-interface thread; they do nothing for a part the window lacks.
namespace ondo {

class TMainForm;

void RefreshViews(TMainForm& form);
void RepaintViews(TMainForm& form);
void UpdateEveryPreview();

}  // namespace ondo
