/*
 * Turns the selected rows of a result list into openings, each with its tab, item and client, and
 * then carries them out in order. The whole list is built under the database lock, which this code
 * lets go before it calls the contact page or the mail client link, so a slow client does not hold
 * up database access.
 */
#include "mainwindow/commands/clientopening.h"

#include "mainwindow/commands/actionrules.h"
#include "mainwindow/commands/itemopening.h"
#include "mainwindow/startup/mailclientlink.h"
#include "mainwindow/window/mainform.h"
#include "panes/list/listpanestate.h"
#include "sources/portal/contactcommands.h"
#include "sources/portal/tellancontact.h"
#include "store/alldatabase.h"
#include "store/dbaccesslock.h"
#include "store/tabs/tabfacts.h"
#include "store/tabs/tabtable.h"

namespace ondo {

std::vector<TClientOpening> ClientOpenings(const std::vector<int32_t>& items, int32_t currentTab, bool allDatabase,
                                           int32_t (*tabOf)(int32_t item),
                                           std::string (*clientOf)(int32_t tabId, int32_t item)) {
  std::vector<TClientOpening> openings;
  for (const int32_t item : items) {
    const int32_t tab = allDatabase ? tabOf(item) : currentTab;
    TClientOpening opening{tab, item, clientOf(tab, item)};
    // A row without a client makes no opening, but the rows after it are still read.
    if (opening.client.empty()) continue;
    // Read before the move below, which leaves opening.client without a dependable value.
    const bool portal = opening.client == "Tellan!";
    openings.push_back(std::move(opening));
    // The break follows the push, so the portal item is kept: clients Outlook, Tellan!, Outlook
    // give two openings.
    if (portal) break;
  }
  return openings;
}

void OpenItemsInClient(TMainForm& form, int32_t firstItem) {
  if (firstItem < 0 || !form.ListPane()) return;
  TListPaneState& pane = PaneOf(form);
  if (!ConfirmManyItems("items", 10, pane.SelectedCount())) return;
  const TabInfoPtr tab = CurrentTabInfo(form.InterfaceIndex());
  if (!tab) return;
  std::vector<TClientOpening> openings;
  {
    TDBAccessGuard guard;
    openings = ClientOpenings(SelectedFrom(pane, firstItem), tab->TabId, tab->DatabaseId == kAllDatabaseIdValue,
                              &ItemTabId, &GetItemClient);
  }
  for (const TClientOpening& opening : openings) {
    if (opening.client == kTellanClient) {
      OpenPortalContact(opening.item);
      continue;
    }
    MailClientLink().OpenItemInClient(opening.client, opening.tabId, opening.item);
  }
}

}  // namespace ondo
