#pragma once
// Unread Outlook mail in the result list: the rows drawn bold, and how long
// one must stay selected before the main window marks it read.
// User-interface thread.
#include <cstdint>

namespace ondo {

// The database the unread test accepts. No database of this program has
// that id (the Email and All tabs share database 100), so the test answers
// false until a mail source registers one.
inline constexpr int32_t kUnreadMailDatabaseId = 2;

// [OptionalFeatures] "MarkUnreadAsReadTime" of state.ini in seconds; 0 (the
// default, or no settings) is off.
int32_t MarkUnreadAsReadSeconds();

// Whether the item of the window's current tab is an unread Outlook mail:
// the mark-as-read time is set, the database is kUnreadMailDatabaseId, the
// item's client is "Outlook" (any case), its field 22 reads "UNREAD" and the
// mail client says the message lacks the read bit.
bool IsUnreadOutlookMail(int32_t window, int32_t item, int32_t databaseId);

}  // namespace ondo
