#pragma once
// Opening mail and PIM rows of a main window's result list in the mail
// client they came from.
//
// OpenItemsInClient asks once from 10 selected rows on ("items"), then for
// each selected item from `firstItem` on (item order): its tab is the
// window's current tab, or in the All database the tab of its type; its
// client is read from its row; the mail client link opens it there. A
// "Tellan!" item is the last one opened (its contact page). Rows of other
// clients, or of a client the link cannot reach, are skipped.
//
// User-interface thread.
#include <cstdint>
#include <string>
#include <vector>

namespace ondo {

class TMainForm;

struct TClientOpening {
  int32_t tabId = -1;
  int32_t item = -1;
  std::string client;
};
// The openings for the selected items in order, `allDatabase` telling
// whether the tab (`currentTab`) lists the All database: `tabOf` gives an
// All-database item's tab, `clientOf` an item's client on a tab. Stops
// after the first "Tellan!" item.
std::vector<TClientOpening> ClientOpenings(const std::vector<int32_t>& items, int32_t currentTab, bool allDatabase,
                                           int32_t (*tabOf)(int32_t item),
                                           std::string (*clientOf)(int32_t tabId, int32_t item));

void OpenItemsInClient(TMainForm& form, int32_t firstItem);

}  // namespace ondo
