#pragma once
// Which item commands are enabled for the current tab and selection: the
// selection facts are gathered once per selection change, the enabled set
// follows from them by a pure rule. Also the confirmation asked before a
// command acts on many rows.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace ondo {

// Tab ids of the built-in tabs.
inline constexpr int32_t kFilesTab = 0;
inline constexpr int32_t kEmailTab = 2;
inline constexpr int32_t kAttachmentsTab = 3;
inline constexpr int32_t kContactsTab = 6;
inline constexpr int32_t kCalendarTab = 7;
inline constexpr int32_t kNotesTab = 8;
inline constexpr int32_t kJournalTab = 9;
inline constexpr int32_t kTasksTab = 10;
inline constexpr int32_t kMessagesTab = 11;

struct TSelectionFacts {
  int32_t tab = -1;  // the kind the selection handler computed; -1 none
  bool single = false;
  bool any = false;
  bool allOutlook = false;
  bool allLotus = false;
  bool allTellan = false;
  bool anyOE = false;
  // Every selected row's client is "Outlook", "Lotus" or "OE".
  bool allInMailClients = false;
  // Some selected mail has attachment names and attachment items.
  bool anyMailHasAttachments = false;
  // The default contacts program is "Microsoft Outlook" or "Lotus".
  bool defaultContactsOutlookOrLotus = false;
  bool portalFeaturesOn = false;
  // The single contact has a messenger id (field 47).
  bool contactHasMessengerId = false;
  // The single conversation's field 59 holds "Conference".
  bool conversationIsConference = false;
  bool outlookInstalled = false;
  bool notesLoads = false;
  bool firstTaskIsGroupTask = false;
  // The tab shows another server's file results (kind 2, origin kind 1).
  bool serverFileTab = false;
};

// What the facts are computed from.
struct TSelectionSource {
  int32_t tab = -1;
  int32_t selectedCount = 0;
  // The search page chosen for the selected search (portal features on):
  // no command that needs a selection is enabled.
  bool searchPageShown = false;
  bool portalFeaturesOn = false;
  // The selected items, in item order, and the client of each (read with
  // the tab id).
  std::function<std::vector<int32_t>()> selectedItems;
  std::function<std::string(int32_t tab, int32_t item)> clientOf;
  // All the clients at once (in the order of `items`); when set, it is used
  // instead of clientOf (and reads every row).
  std::function<std::vector<std::string>(int32_t tab, const std::vector<int32_t>& items)> clientsOf;
  // The current tab's id, for the mail-client test.
  int32_t currentTab = -1;
};

// Single and Any, and the four client facts on PIM tabs and the
// attachments tab. Clients are read one by one until nothing more can change
// the facts (mixed clients end the reading early).
TSelectionFacts ComputeSelectionFacts(const TSelectionSource& source);

// The enabled state of every item command by its name ("OpenMailButton",
// "DeleteEverywhere1"...), the rules applied in order (a command named twice
// takes its last value).
std::map<std::string, bool> UpdateActionButtons(const TSelectionFacts& facts);

// True at once when fewer than `threshold` rows are selected; else the
// forced Yes/No question "Are you sure you want to perform this operation
// on <count> <noun>?" (default Yes), true on Yes.
bool ConfirmManyItems(const std::string& noun, int threshold, int32_t selectedCount);
std::string ConfirmManyItemsText(const std::string& noun, int32_t selectedCount);

}  // namespace ondo
