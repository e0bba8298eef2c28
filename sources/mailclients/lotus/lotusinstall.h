#pragma once
// Puts the Lotus Notes source into the running program: the scanner set-up's
// "does Notes load" answer (scanning/scannersetup.h, the Outlook answer kept),
// the password add-in's source folder (the program folder) and the mail
// hand-off's three Notes password calls (store/mail/mailclientlink.h).
// Start-up, user-interface thread, before the scanner set-up is queued.

namespace ondo {

void InstallLotusNotesSource();

}  // namespace ondo
