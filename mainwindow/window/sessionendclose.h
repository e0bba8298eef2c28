#pragma once
// The close that ends a session (SIGTERM, SIGHUP) waits for no user: the
// pop-up menus and modal windows on screen are answered as their cancel
// would (a dialog rejected, through its own cancel first; any other window
// closed), and the close runs only after the event loops they ran have
// returned, so no window is torn down under a caller that still waits on
// its dialog. A close asked for while no modal window is up runs at once.
//
// User-interface thread only.
#include <functional>

class QObject;

namespace ondo {

// Runs `close` once no pop-up menu, modal window or tracked box
// (ModalDepth) is up and the loops of those it answered have returned;
// checks again every 20 ms until then (answering any window that comes up
// meanwhile). Nothing runs once `context` is gone.
void CloseAfterModalWindows(QObject* context, std::function<void()> close);

// The pop-up menu and the modal window on top answered as their cancel
// would; true when there was one.
bool DismissModalWindows();

}  // namespace ondo
