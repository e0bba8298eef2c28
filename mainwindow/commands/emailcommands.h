#pragma once
// The e-mail tab's commands and the deletion shared by the e-mail and PIM
// tabs: replies and forwards (RespondToEmail), a new e-mail and files sent
// by e-mail through the default mail program (store/mail/mailsend.h), and
// DeleteItems, which takes the selected rows out of the index (e-mails with
// their attachments, on the scanner thread). Rows of Outlook, Notes and the
// portal go to their client links, which act only where those clients exist.
//
// User-interface thread; the routines take the UI database access lock
// themselves.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "scanning/mail/emailremoval.h"

namespace ondo {

class TMainForm;

// Kind 1 reply, 2 reply to all, 3 forward, of the first selected row.
void RespondToSelectedEmail(TMainForm& form, int kind);
// An empty new message through the default mail program (the user told
// when there is none).
void NewEmailClick();
// The files of the selected file and attachment rows (those that exist)
// attached to a new message; "The file(s) you tried to send no longer
// exist." when none is left.
void SendFileByEmailClick(TMainForm& form);

// The mail target of portal contacts by the default mail program's name
// ("Microsoft Outlook" "Outlook", "Lotus Notes" "Lotus", "Mozilla..." and
// "Netscape..." "Mozilla", "Outlook Express" "OE", "Eudora", "Tellan! Mail"
// "Tellan!"); empty for any other name.
std::string ContactMailTarget(const std::string& defaultClient);
// A new e-mail to the selected contacts (after one question from 10 rows
// on): the first row's client decides; Notes and portal contacts give their
// name (field 2) and address (field 32), addressed "name <address>" through
// the default mail program unless Outlook or Notes take them.
void NewContactEmailClick(TMainForm& form);

// Some selected row's folder (read with the current tab) holds "Deleted Items".
bool AnySelectedInDeletedItems(TMainForm& form);
// The question before a deletion that cannot be undone ("IDS_530", OK and
// Cancel, forced): true on OK.
bool ConfirmPermanentDeletion();
// The selected rows of the current tab out of the index after the questions
// (many rows: "<noun>"; for good or a mail in "Deleted Items": IDS_530); the
// row that followed them selected afterwards. `everywhere` false removes
// them from the index only.
void DeleteItems(TMainForm& form, const std::string& noun, bool everywhere, bool forGood);

// The body of DeleteItems over a list of selected items (item order) of a
// tab shown from database `databaseId`: each item leaves the index at once,
// or is queued (the user told once, `tellQueued`); e-mails (tab 2) are
// collected for the removal of their attachments. The count removed or
// queued; `emails` receives the e-mail items with their item uids, read
// before the items left.
int32_t RemoveItemsFromIndex(int32_t tabId, int32_t databaseId, const std::vector<int32_t>& items,
                             TRemoveEmailItemsStruct& emails, const std::function<void()>& tellQueued);

}  // namespace ondo
