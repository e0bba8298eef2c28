/*
 * Decides which item commands are enabled, and words the question asked before a command acts on
 * many rows. ComputeSelectionFacts boils the selection down to a few flags, reading client names
 * through the source's callbacks, and UpdateActionButtons turns such flags into a map from command
 * name to enabled state. Neither keeps state between calls. The first leaves facts such as
 * outlookInstalled, notesLoads and serverFileTab at their defaults, so a caller has to fill them
 * in before handing the struct on.
 */
#include "mainwindow/commands/actionrules.h"

#include "core/messages.h"
#include "core/text/translations.h"
#include "store/tabs/tabfacts.h"

namespace ondo {

TSelectionFacts ComputeSelectionFacts(const TSelectionSource& source) {
  TSelectionFacts facts;
  facts.tab = source.tab;
  facts.portalFeaturesOn = source.portalFeaturesOn;
  // A shown search page forces single and any to false, yet the client facts below are still
  // computed; rules that act on rows therefore test any or single besides the client.
  const bool noPage = !(source.portalFeaturesOn && source.searchPageShown);
  facts.single = source.selectedCount == 1 && noPage;
  facts.any = source.selectedCount >= 1 && noPage;
  const bool clientTab = source.tab != -1 && (IsPimTab(source.tab) || source.tab == kAttachmentsTab);
  const bool mailTab = source.tab == kEmailTab;
  if ((!clientTab && !mailTab) || source.selectedCount <= 0 || !source.selectedItems ||
      !(source.clientOf || source.clientsOf))
    return facts;
  const std::vector<int32_t> items = source.selectedItems();
  // With no items the loop would not run and the "all" flags would stay true, so an empty list
  // leaves here with the client facts still false.
  if (items.empty()) return facts;
  const auto clients = [&](int32_t tab) { return source.clientsOf(tab, items); };
  bool allOutlook = true, allLotus = true, allTellan = true, anyOE = false, allMail = true;
  // Nothing more to learn: no "all" can hold any longer, the one "any" that
  // counts here is known, and the mail-client test has failed.
  const auto settled = [&] {
    // Away from the mail and attachments tabs, one "Outlook" row and one "Lotus" row settle it.
    // The attachments tab reads on until an "OE" row turns up, because there anyOE decides
    // MoveEmailToFolderButton. On other tabs anyOE may stay false although an unread row is "OE".
    return !allOutlook && !allLotus && !allTellan && (source.tab != kAttachmentsTab || anyOE) && (!mailTab || !allMail);
  };
  std::vector<std::string> ofTab, ofCurrent;
  if (source.clientsOf) {
    // The bulk callback has delivered its names before the loop begins, so in this mode an early
    // end saves comparisons, not reads.
    ofTab = clients(source.tab);
    // The mail-client test looks at names read with the current tab's id, so a second read is
    // needed when that differs from source.tab.
    if (mailTab && source.currentTab != source.tab) ofCurrent = clients(source.currentTab);
  }
  for (std::size_t i = 0; i < items.size() && !settled(); ++i) {
    // A bulk answer shorter than items gives the rows it lacks an empty name, which fails the
    // "all" tests instead of reading past the end.
    const std::string client = source.clientsOf ? (i < ofTab.size() ? ofTab[i] : std::string())
                                                : source.clientOf(source.tab, items[i]);
    allOutlook = allOutlook && client == "Outlook";
    allLotus = allLotus && client == "Lotus";
    allTellan = allTellan && client == "Tellan!";
    anyOE = anyOE || client == "OE";
    if (mailTab) {
      const std::string current = source.currentTab == source.tab ? client
                                  : source.clientsOf         ? (i < ofCurrent.size() ? ofCurrent[i] : std::string())
                                                             : source.clientOf(source.currentTab, items[i]);
      allMail = allMail && (current == "Outlook" || current == "Lotus" || current == "OE");
    }
  }
  if (clientTab) {
    facts.allOutlook = allOutlook;
    facts.allLotus = allLotus;
    facts.allTellan = allTellan;
    facts.anyOE = anyOE;
  }
  facts.allInMailClients = mailTab && allMail;
  return facts;
}

// The map holds the same keys on every call, false ones included, so a caller can apply it without
// clearing earlier states.
std::map<std::string, bool> UpdateActionButtons(const TSelectionFacts& f) {
  std::map<std::string, bool> on;
  const int32_t t = f.tab;
  const bool outlookOrLotus = f.allOutlook || f.allLotus;
  // 1. The PIM toolbars' print and delete.
  on["PrintOutlookItemButton"] = false;
  // Several tabs share print and delete; the section of the current tab overwrites them further
  // down, and a tab without one keeps them off.
  on["DeleteOutlookItemButton"] = false;
  // 2. E-mail.
  on["OpenMailButton"] = t == kEmailTab && f.any && f.allInMailClients;
  on["NewEmailButton"] = t == kEmailTab;
  for (const char* name : {"DeleteEmailButton", "MoveEmailButton", "CopyEmailButton", "MarkReadButton",
                           "ViewEmailFolderButton", "DeleteEverywhere1"})
    on[name] = t == kEmailTab && outlookOrLotus && f.any;
  on["CopyIntoPstEmailButton"] = on["MarkUnreadButton"] = t == kEmailTab && f.allOutlook && f.any;
  // Reads two results set just above and has to stay below them: operator[] on a key not yet
  // written would insert false.
  on["CopyToSubItem"] = on["CopyEmailButton"] || on["CopyIntoPstEmailButton"];
  on["DeleteFromVantrel1"] = t == kEmailTab && f.any;
  for (const char* name : {"PrintEmailButton", "ReplyButton", "ReplyToAllButton", "ForwardEmailButton"})
    on[name] = t == kEmailTab && f.single;
  // 3. Attachments of mail, and files.
  on["OpenEmailAttachmentsButton"] = on["GoToEmailAttachmentsButton"] = f.anyMailHasAttachments;
  for (const char* name : {"OpenFileButton", "LocateOnDiskButton", "DeleteFilesButton", "FilePropertiesButton"})
    on[name] = t == kFilesTab && f.any;
  on["PrintFilesButton"] = t == kFilesTab && f.single;
  on["SendFileButton"] = (t == kFilesTab || t == kAttachmentsTab) && f.any;
  // 4. The attachments tab.
  on["OpenAttachmentsButton"] = t == kAttachmentsTab && f.any;
  on["OpenAttachmentEmailButton"] = on["MoveAttachmentEmailButton"] = t == kAttachmentsTab && f.allOutlook && f.any;
  // Guarded by the tab test, since a plain assignment would wipe the value just worked out for the
  // files tab.
  if (t == kAttachmentsTab) on["PrintFilesButton"] = f.single;
  on["MoveEmailToFolderButton"] = t == kAttachmentsTab && !f.anyOE && f.any;
  on["GoToEmailButton"] = t == kAttachmentsTab && f.any;
  // 5. Contacts and instant messages.
  on["OpenContactButton"] = t == kContactsTab && ((outlookOrLotus && f.any) || (f.allTellan && f.single));
  on["NewContactButton"] =
      t == kContactsTab && (f.defaultContactsOutlookOrLotus || f.portalFeaturesOn || f.allOutlook || f.allLotus);
  on["ForwardContactButton"] = t == kContactsTab && (f.allOutlook || f.allTellan) && f.single;
  on["NewContactEmailButton"] = t == kContactsTab && (outlookOrLotus || f.allTellan) && f.any;
  on["SendContactIMButton"] = t == kContactsTab && f.allTellan && f.single && f.contactHasMessengerId;
  if (t == kContactsTab) {
    // Comes down to a selection whose rows all share one of the three clients; a mix of Outlook
    // and Lotus leaves it off.
    on["DeleteOutlookItemButton"] = outlookOrLotus ? f.any : f.allTellan && f.any;
    on["PrintOutlookItemButton"] = f.single;
  }
  on["SendIMButton"] = t == kMessagesTab && f.single && !f.conversationIsConference;
  on["ForwardIMButton"] = on["PrintIMButton"] = t == kMessagesTab && f.single;
  // 6. Calendar, notes, journal and tasks.
  on["NewAppointmentButton"] = t == kCalendarTab && (f.outlookInstalled || f.notesLoads);
  on["OpenAppointmentButton"] = t == kCalendarTab && outlookOrLotus && f.any;
  if (t == kCalendarTab) {
    on["DeleteOutlookItemButton"] = outlookOrLotus && f.any;
    on["PrintOutlookItemButton"] = outlookOrLotus && f.single;
  }
  on["OpenNoteButton"] = t == kNotesTab && f.allOutlook && f.any;
  on["NewNoteButton"] = t == kNotesTab && f.outlookInstalled;
  on["ForwardNoteButton"] = t == kNotesTab && f.allOutlook && f.single;
  if (t == kNotesTab) {
    on["DeleteOutlookItemButton"] = f.allOutlook && f.any;
    on["PrintOutlookItemButton"] = f.allOutlook && f.single;
  }
  on["OpenJournalButton"] = t == kJournalTab && f.allOutlook && f.any;
  on["NewJournalButton"] = t == kJournalTab && f.outlookInstalled;
  on["ForwardJournalButton"] = t == kJournalTab && f.allOutlook && f.single;
  if (t == kJournalTab) {
    on["DeleteOutlookItemButton"] = f.allOutlook && f.any;
    on["PrintOutlookItemButton"] = f.allOutlook && f.single;
  }
  on["OpenOTaskButton"] = t == kTasksTab && outlookOrLotus && f.any;
  on["NewOTaskButton"] = (t == kTasksTab && f.outlookInstalled) || f.notesLoads;
  on["ForwardOTaskButton"] = t == kTasksTab && outlookOrLotus && f.single;
  on["MarkCompleteButton"] = t == kTasksTab && outlookOrLotus && f.any;
  on["AssignButton"] = t == kTasksTab && f.single && (f.allOutlook || (f.allLotus && f.firstTaskIsGroupTask));
  if (t == kTasksTab) {
    on["DeleteOutlookItemButton"] = outlookOrLotus && f.any;
    on["PrintOutlookItemButton"] = outlookOrLotus && f.single;
  }
  // 7. Another server's file results.
  if (t != -1 && f.serverFileTab) {
    // Has to come after section 3, which set these to false if the tab's id is not kFilesTab.
    for (const char* name : {"OpenFileButton", "LocateOnDiskButton", "DeleteFilesButton", "FilePropertiesButton"})
      on[name] = f.any;
    on["PrintFilesButton"] = f.single;
  }
  return on;
}

std::string ConfirmManyItemsText(const std::string& noun, int32_t selectedCount) {
  // The count is joined straight to the lead, so a translation must bring its own trailing space,
  // as the fallback does.
  const std::string lead = Translations().Has("IDS_518") ? Translate("IDS_518")
                                                         : "Are you sure you want to perform this operation on ";
  return lead + std::to_string(selectedCount) + " " + noun + "?";
}

bool ConfirmManyItems(const std::string& noun, int threshold, int32_t selectedCount) {
  // The threshold itself already asks: with 10, nine rows pass silently and ten bring up the
  // dialog.
  if (selectedCount < threshold) return true;
  return ShowMessageDialog(ConfirmManyItemsText(noun, selectedCount), TMsgDlgType::Warning, mbYes | mbNo, 0, mrYes,
                           true) == mrYes;
}

}  // namespace ondo
