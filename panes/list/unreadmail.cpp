/*
 * Decides whether a list row is unread mail by running tests from cheap to costly and stopping at
 * the first that fails.
 */
#include "panes/list/unreadmail.h"

#include <string>

#include "core/settings/adminini.h"
#include "core/text/asciitext.h"
#include "store/database.h"
#include "store/dbaccesslock.h"
#include "store/mail/mailclientlink.h"
#include "store/tabs/tabfacts.h"
#include "store/tabs/tabtable.h"

namespace ondo {

int32_t MarkUnreadAsReadSeconds() {
  TAdminIni* ini = StateIni();
  return ini ? ini->ReadInteger("OptionalFeatures", "MarkUnreadAsReadTime", 0) : 0;
}

bool IsUnreadOutlookMail(int32_t window, int32_t item, int32_t databaseId) {
  if (item < 0 || databaseId != kUnreadMailDatabaseId || MarkUnreadAsReadSeconds() == 0) return false;
  const TabInfoPtr tab = CurrentTabInfo(window);
  if (!tab || !EqualsNoCase(GetItemClient(tab->TabId, item), "OUTLOOK")) return false;
  {
    // The guard covers only the database reads; its block ends before the mail client is asked, so
    // the lock taken here is not held during that call.
    TDBAccessGuard guard;
    TDatabase* database = FindDatabase(databaseId);
    if (!database || !database->IsReady() || database->GetFieldText(22, item) != "UNREAD") return false;
  }
  return MailHandOffLink().IsOutlookMessageUnread(item);
}

}  // namespace ondo
