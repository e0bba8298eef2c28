#pragma once
// The scanners of the address books that have no scanner class of their own
// and of the four PIM tables, made on the scanner thread at its start-up, and
// the contact services the store leaves to this layer (the contact scan log
// and the contact preview page).
#include <functional>

namespace ondo {

// The address books of kinds 7, 8 and 9 as plain progress scanners of the
// All database (source field 0, the kind as client id): "ContactsOE" /
// "OE" / "OE Contacts", "ContactsEudora" / "Eudora" / "Eudora Contacts",
// "ContactsMozilla" / "Mozilla" / "Mozilla Contacts". Made once; they live
// until FreeContactScanners. Scanner thread.
void CreateContactScanners();
void FreeContactScanners();

// The makers of the PIM tables' scanners (the Outlook and Notes sources set
// them); each left empty makes nothing.
struct TPimScannerMakers {
  std::function<void()> tasks;     // Outlook and Lotus tasks
  std::function<void()> calendar;  // Outlook and Lotus calendars
  std::function<void()> journal;   // Outlook journal
  std::function<void()> notes;     // Outlook notes
};
void SetPimScannerMakers(TPimScannerMakers makers);

void CreateTaskScanners();
void CreateCalendarScanners();
void CreateOutlookJournalScanner();
void CreateOutlookNotesScanner();
// The calendar (tab 7), journal (9), notes (8) and tasks (10) scanners in
// that order, each only while its tab is enabled (IsPimTabEnabled).
void CreatePimScanners();

// Adds CreateContactScanners and CreatePimScanners to the end of the scanner
// thread's creators, sends ComputeContactUid's log lines to the contact scan
// log, and makes the All database's "Contacts" preview the contact pane page.
// At start-up, before the scanner thread runs.
void InstallContactServices();

}  // namespace ondo
