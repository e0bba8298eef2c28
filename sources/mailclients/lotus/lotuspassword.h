#pragma once
// The Notes sign-in: the stored password (the scanner var conduit; "plo.dat"
// through scanning/credentials.h), its hand-over to the Notes layer with the
// ID file's check, and the prompt when it is missing or refused.
//
// The password never reaches a log, the event log or a dialog text; every
// hand-over has its own holder token and is released by it, the layer zeroes
// the text when its last holder lets go.
//
// Threads: EnsureLotusPassword and PromptLotusPasswordForScan on the
// user-interface thread; ResumeLotusScans and the two flags on the scanner
// thread; the hand-over helpers on any thread (each uses the conduit copy of
// its thread).
#include <cstdint>
#include <functional>
#include <string>

#include "platform/notes/notesapi.h"

namespace ondo {

// The password dialog: shown modally, stores what the user typed in the
// conduit (SetLotusPassword) and answers false when cancelled. Until the
// form is installed, a prompt that answers false at once.
using TLotusPasswordPrompt = std::function<bool()>;
void SetLotusPasswordPrompt(TLotusPasswordPrompt prompt);
// The dialog alone (the options dialog's "Set password..."): its answer.
bool ShowLotusPasswordPrompt();

// True when Notes accepts the stored password, after asking the user when it
// is empty or refused.
bool EnsureLotusPassword();
// The queued event 11's handler: EnsureLotusPassword, then ResumeLotusScans
// queued to the scanner thread with its answer.
void PromptLotusPasswordForScan();
// Scanner thread: the prompt's answer for the waiting Lotus scans.
void ResumeLotusScans(bool accepted);
bool LotusPasswordAccepted();
bool WaitingForLotusPassword();
void SetWaitingForLotusPassword(bool waiting);

// Hands the stored password over with check, no dialog; a refusal or an
// error is ignored. An accepted hand-over stays until ReleaseLotusPassword.
void ApplyStoredLotusPassword();
// Takes back the hand-over ApplyStoredLotusPassword made (none: nothing).
void ReleaseLotusPassword();

// Hands the password over with check, opens the database on server and path
// (an open error propagates) and releases the hand-over; false for an empty
// or refused password.
bool OpenDatabaseWithPassword(platform::notes::INotesDatabase& database, const std::string& password,
                              const std::string& server, const std::string& path);
bool OpenDatabaseWithStoredPassword(platform::notes::INotesDatabase& database, const std::string& server,
                                    const std::string& path);

// The password of the calling thread's conduit copy.
std::string StoredLotusPassword();

}  // namespace ondo
