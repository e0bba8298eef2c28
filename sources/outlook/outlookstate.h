#pragma once
// The process-wide state every Outlook walker shares: whether the program
// let go of Outlook, the Exchange flags and the name of the profile
// connected to Exchange, and the list of e-mail stores the walkers of one
// logon already took (a store reached through two profiles is scanned once).
//
// The flags are atomics, read and written from the user-interface thread
// (logons, dialogs) and the scanner thread (a walker's release). The
// Exchange profile name and the e-mail store list are guarded by the lock of
// the session and store caches (sources/outlook/outlooksessions.h).
#include <string>

#include "sources/outlook/mapiitem.h"

namespace ondo {

// Set by ReleaseOutlook; a logon compares it with its value at its start.
bool OutlookReleased();
void SetOutlookReleased(bool released);
// An Exchange session was made while Outlook was running.
bool SharedExchangeSession();
void SetSharedExchangeSession(bool shared);
// The user chose not to connect to Exchange again in this run; the options
// dialog clears it when the user starts a scan of an Outlook row.
bool ExchangeLogonRefused();
void SetExchangeLogonRefused(bool refused);
// The profile connected to Exchange; "" when none (cleared at MAPI clean-up).
std::string ExchangeProfileName();
void SetExchangeProfileName(const std::string& profile);

// The e-mail store list. Reset at the start of each logon and of each
// folder-selection dialog, cleared at the end of each logon and at MAPI
// clean-up. Stores are compared by entry id.
void ResetEmailStoreList();
void ClearEmailStoreList();
bool IsEmailStoreSeen(const TMapiItem& store);
void RememberEmailStore(const TMapiItem& store);
// The store cache calls it (by the store entry id's hex) before it lets a
// store go.
void ForgetEmailStore(const std::string& entryIdHex);
std::size_t EmailStoreCount();

}  // namespace ondo
