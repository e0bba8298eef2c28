#pragma once
// Finding and loading the Notes client, once per process.
//
// LocateLotusNotes finds the Notes program folder through the classes root
// ("Notes.Link\CLSID", then "CLSID\<id>\LocalServer32": the folder of that
// program path) and appends the folder to the process's PATH (":" between
// entries) unless PATH already holds its text anywhere. Appended, so that it
// never shadows a program started by name; the layer binds the first PATH
// entry that holds a "notes.ini".
//
// LoadLotusNotes: the one attempt to load the Notes layer (platform/notes/
// notesapi.h). The first call that finds Notes tries a load on a loader
// thread of its own and waits for it at most 10 s; only when that trial
// succeeds does the calling thread bind the process's layer. The test and
// setting of "attempted" is one step under a lock: two first calls load
// once, the second waits for the first's answer. A failed attempt is not
// repeated in this process; later calls answer false at once and say
// nothing. While Notes is available every call checks the password add-in.
//
// Messages (information boxes through core/messages.h, shown on the
// user-interface thread: a call from another thread queues them there in
// order; the event log when headless):
//   "Time out! Could Not Load Lotus Notes Integration. Please reboot computer and try again."
//   "Could Not Load Lotus Notes Integration. Please reboot computer and try again."
//   "Could Not Load Lotus Notes Password Integration. Please reboot computer and try again."
//
// A loader that does not answer in time is left to itself: it is detached,
// holds only its own layer object and the shared record it signals, and
// nobody waits for it, so the program closes on time.
//
// Callers: the scanner set-up (scanning/scannersetup.h's client link), the
// Lotus scanners and their helper, the install flow. Any thread.
#include <string>

namespace ondo {

bool LocateLotusNotes();
// The trial load on its own thread; true when it succeeded within the wait.
bool StartLotusLoader();
// True when Lotus integration is available.
bool LoadLotusNotes();

// The folder the password add-in is copied from (the program folder);
// set by the install routine.
void SetLotusAddinSourceFolder(const std::string& folder);

// Tests: back to the start state, and the trial's wait in milliseconds.
void ResetLotusLoaderForTest();
void SetLotusLoaderWaitForTest(int milliseconds);

}  // namespace ondo
