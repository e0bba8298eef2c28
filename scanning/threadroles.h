#pragma once
// Which of the program's two working threads the caller is: the main
// (user-interface) thread, recorded by the start-up, or the scanner thread,
// which registers itself with the settings store (core/adminini.h).
#include <thread>

namespace ondo {

// Recorded once by the start-up before other threads run; a default id
// forgets it (tests).
void SetMainThreadId(std::thread::id id);
std::thread::id MainThreadId();
bool MainThreadRecorded();

// The caller is the recorded main thread; before one is recorded, any thread
// but the scanner thread counts as the main thread.
bool OnMainThread();
bool OnScannerThread();

}  // namespace ondo
