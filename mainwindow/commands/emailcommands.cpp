/*
 * Carries out the mail commands of a main window: answering, new messages, sending files, writing
 * to contacts and deleting. The commands that send rows ask first when many are selected, read
 * them under the database lock and let it go before the message is made. DeleteItems has the
 * longest path: it confirms, removes portal contacts, has RemoveItemsFromIndex delete or queue the
 * rows, queues the removal of the e-mails themselves and refreshes the list.
 */
#include "mainwindow/commands/emailcommands.h"

#include <filesystem>

#include "core/logs/usagelog.h"
#include "core/messages.h"
#include "core/text/translations.h"
#include "mainwindow/commands/actionrules.h"
#include "mainwindow/embedded/embeddedwindow.h"
#include "mainwindow/commands/filedeletion.h"
#include "mainwindow/commands/itemopening.h"
#include "mainwindow/window/mainform.h"
#include "panes/list/listpanestate.h"
#include "scanning/mail/attachments.h"
#include "scanning/mail/emailremoval.h"
#include "scanning/usersearch/searchstate.h"
#include "store/alldatabase.h"
#include "store/database.h"
#include "sources/portal/contactcommands.h"
#include "store/dbaccesslock.h"
#include "store/mail/mailsend.h"
#include "store/tabs/tabfacts.h"
#include "store/tabs/tabtable.h"

namespace ondo {
namespace {

namespace fs = std::filesystem;

constexpr const char* kOutlookClient = "Microsoft Outlook";
constexpr const char* kNotesClient = "Lotus Notes";

}  // namespace

void RespondToSelectedEmail(TMainForm& form, int kind) {
  // Outside the desktop window the Outlook host gets the first chance; the row is answered here
  // only when the host does not take the response.
  if (!form.Desktop() && SendResponseToOutlookHost(kind)) return;
  const int32_t item = PaneOf(form).FirstSelectedItem();
  if (item < 0) return;
  RespondToEmail(item, kind);  // reads the row under the lock itself
}

void NewEmailClick() {
  const std::string client = GetDefaultMailClient(false);
  // Outlook and Notes open their own new message where they are installed.
  if (client.empty() || client == kOutlookClient || client == kNotesClient) return;
  SendMailMessage("", "", {}, false, client, {});
}

void SendFileByEmailClick(TMainForm& form) {
  TListPaneState& pane = PaneOf(form);
  if (!ConfirmManyItems("files", 10, pane.SelectedCount())) return;
  const int32_t window = form.InterfaceIndex();
  const TRowSource source = CurrentRowSource(window);
  const TabInfoPtr tab = CurrentTabInfo(window);
  std::vector<std::string> files;
  {
    TDBAccessGuard guard;
    for (const int32_t item : SelectedFrom(pane, pane.FirstSelectedItem())) {
      std::string path;
      // With a source database the path comes from the row's fields. Otherwise only attachments of
      // the All database yield one; other rows leave it empty and are dropped below.
      if (source.database) {
        path = RowPath(ReadRowFields(source, item));
      } else if (tab && tab->DatabaseId == kAllDatabaseIdValue && ItemKindOfRow(item) == kAttachmentsTab) {
        bool temporary = false;
        GetAttachmentFilePath(item, false, temporary, path);
      }
      std::error_code ec;
      // With the error code this test answers false instead of throwing, so an unreadable path
      // drops out like a missing one and the remaining files are still sent.
      if (!path.empty() && fs::is_regular_file(path, ec)) files.push_back(path);
    }
  }
  if (files.empty()) {
    ShowMessageDialog("The file(s) you tried to send no longer exist.", TMsgDlgType::Warning, mbOK, 0, mrOk, true);
    return;
  }
  const std::string client = GetDefaultMailClient(true);
  if (client == kOutlookClient) return;  // Outlook attaches them itself where it is installed
  SendFilesByMail(files, "", {}, client, {});
}

std::string ContactMailTarget(const std::string& client) {
  if (client == kOutlookClient) return "Outlook";
  if (client == kNotesClient) return "Lotus";
  // rfind at position 0 is a starts-with test, so "Mozilla Thunderbird" gives "Mozilla".
  if (client.rfind("Mozilla", 0) == 0 || client.rfind("Netscape", 0) == 0) return "Mozilla";
  if (client == "Outlook Express") return "OE";
  if (client == "Eudora") return "Eudora";
  if (client == "Tellan! Mail") return "Tellan!";
  return {};
}

void NewContactEmailClick(TMainForm& form) {
  TListPaneState& pane = PaneOf(form);
  if (!ConfirmManyItems("contacts", 10, pane.SelectedCount())) return;
  TDatabase* all = FindDatabase(kAllDatabaseIdValue);
  const int32_t first = pane.FirstSelectedItem();
  if (!all || !all->IsLoadState(2) || first < 0) return;
  const std::string client = GetItemClient(kContactsTab, first);
  std::string target = client;
  // The first selected contact decides for the whole selection. A Tellan! contact with Eudora as
  // default mail client gets the target Eudora and goes on to SendMailMessage; an unknown mail
  // client gives an empty target and ends the command.
  if (client == "Tellan!") target = ContactMailTarget(GetDefaultMailClient(false));
  if (target.empty() || client == "Outlook" || target == "Outlook" || target == "Lotus") return;  // their own links
  if (client != "Lotus" && client != "Tellan!") return;
  std::vector<std::string> recipients;
  {
    TDBAccessGuard guard;
    for (const int32_t item : SelectedFrom(pane, first))
      recipients.push_back(all->GetFieldText(2, item) + " <" + all->GetFieldText(32, item) + ">");
  }
  SendMailMessage("", "", recipients, false, "", {});
}

bool AnySelectedInDeletedItems(TMainForm& form) {
  const TListPaneState& pane = PaneOf(form);
  const int32_t tab = pane.CurrentTabId();
  TDBAccessGuard guard;
  for (const int32_t item : SelectedFrom(pane, pane.FirstSelectedItem())) {
    try {
      if (GetTabItemFolder(tab, item).find("Deleted Items") != std::string::npos) return true;
    } catch (const std::runtime_error&) {
      return false;  // the tab keeps no folders
    }
  }
  return false;
}

bool ConfirmPermanentDeletion() {
  const std::string text =
      Translations().Has("IDS_530") ? Translate("IDS_530") : "One or more items will be permanently deleted.";
  return ShowMessageDialog(text, TMsgDlgType::Warning, mbOK | mbCancel, 0, mrOk, true) == mrOk;
}

// Returns how many items were deleted or queued, 0 when the database is not found. DeleteItems
// already holds the lock when it calls this, so the guard has to nest on one thread.
int32_t RemoveItemsFromIndex(int32_t tabId, int32_t databaseId, const std::vector<int32_t>& items,
                             TRemoveEmailItemsStruct& emails, const std::function<void()>& tellQueued) {
  TDBAccessGuard guard;
  TDatabase* database = FindDatabase(databaseId);
  if (!database) return 0;
  int32_t count = 0;
  bool told = false;
  for (const int32_t item : items) {
    const int32_t rowTab = databaseId == kAllDatabaseIdValue ? ItemKindOfRow(item) : tabId;
    if (rowTab == kEmailTab) {
      emails.items.push_back(item);
      // The uid is read before the row is deleted and pushed along with the item, so both lists
      // share their indexes.
      emails.uids.push_back(database->GetFieldText(kItemUidField, item));
    }
    // Asked anew for each item, so one call may delete some rows at once and queue others.
    if (const Writer writer = database->GetWriter()) {
      database->DeleteItem(writer, item);
    } else {
      if (!told && tellQueued) tellQueued();
      told = true;
      database->QueueDeletion(item);
    }
    ++count;
  }
  return count;
}

void DeleteItems(TMainForm& form, const std::string& noun, bool everywhere, bool forGood) {
  TListPaneState& pane = PaneOf(form);
  if (!ConfirmManyItems(noun, 10, pane.SelectedCount())) return;
  // The question comes only when items go everywhere; with forGood set the folders need not be
  // read. The folder check has released its own lock before the dialog opens.
  if (everywhere && (forGood || AnySelectedInDeletedItems(form)) && !ConfirmPermanentDeletion()) return;
  const int32_t first = pane.FirstSelectedItem();
  if (first < 0) return;
  const TabInfoPtr tab = CurrentTabInfo(form.InterfaceIndex());
  if (!tab) return;
  // Portal contacts go on the portal too (the rows leave the index below).
  if (everywhere) DeletePortalContacts(PortalIdsOf(SelectedFrom(pane, first)));
  int32_t row = -1;
  {
    TDBAccessGuard guard;
    form.Results().WithSearchResults(kSearchForced, [&](IItemList* results) {
      const std::vector<int32_t> items = SelectedFrom(pane, first);
      // Found before the removal, while the selection still matches the results. With rows 3 to 5
      // selected and row 6 next, the three removals move that row up to 6 - 3 = 3.
      row = pane.NextUnselectedRow(first, results);
      if (row >= 0) row -= static_cast<int32_t>(items.size());
      auto emails = std::make_unique<TRemoveEmailItemsStruct>();
      const int32_t count = RemoveItemsFromIndex(tab->TabId, tab->DatabaseId, items, *emails, [] {
        ShowMessageDialog(ProductText("IDS_525", "These items will be removed from %s's index at a later time."),
                          TMsgDlgType::Information, mbOK, 0, mrOk, true);
      });
      try {
        LogLargeRemoval(count, false);
      } catch (const std::exception&) {
        // The removal stands without its log line.
      }
      // release hands the struct over to the removal queue; without e-mails the unique_ptr frees
      // it here.
      if (!emails->items.empty()) QueueEmailItemRemoval(emails.release());
    });
  }
  RefreshAndSelectRow(form, row, true);
}

}  // namespace ondo
