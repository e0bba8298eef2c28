#include "mainwindow/commands/itemcommands.h"

#include <QAction>
#include <QGuiApplication>
#include <QTimer>
#include <stdexcept>

#include "core/widgets/browserhelpers.h"
#include "mainwindow/commands/actionrules.h"
#include "mainwindow/window/clickcounters.h"
#include "mainwindow/commands/clientopening.h"
#include "core/startmodes.h"
#include "mainwindow/commands/contactcommands.h"
#include "mainwindow/commands/emailcommands.h"
#include "mainwindow/commands/filedeletion.h"
#include "mainwindow/commands/itemopening.h"
#include "mainwindow/commands/maincommands.h"
#include "mainwindow/commands/mailnavigation.h"
#include "mainwindow/window/mainform.h"
#include "mainwindow/commands/portalcommands.h"
#include "mainwindow/commands/remoteremoval.h"
#include "panes/preview/fileviewer.h"
#include "panes/list/listpanestate.h"
#include "scanning/usersearch/searchstate.h"
#include "search/saved/savedsearchtab.h"
#include "store/alldatabase.h"
#include "store/database.h"
#include "store/dbaccesslock.h"
#include "store/tabs/tabdata.h"
#include "store/pim/contact.h"
#include "store/tabs/tabfacts.h"
#include "store/tabs/tabtable.h"

namespace ondo {

const std::vector<TItemCommandDef>& ItemCommandDefs() {
  static const std::vector<TItemCommandDef> defs = {
      {"OpenMailButton", "Open Email"},
      {"NewEmailButton", "New Email"},
      {"DeleteEmailButton", "Delete"},
      {"MoveEmailButton", "Move Email to Folder..."},
      {"CopyEmailButton", "Folder..."},
      {"MarkReadButton", "Mark &Read"},
      {"ViewEmailFolderButton", "Go To Folder"},
      {"DeleteEverywhere1", "Delete Everywhere"},
      {"CopyIntoPstEmailButton", "PST File..."},
      {"MarkUnreadButton", "Mark U&nread"},
      {"CopyToSubItem", "Copy To"},
      {"DeleteFromVantrel1", "Delete From Ondo"},
      {"PrintEmailButton", "Print..."},
      {"ReplyButton", "&Reply"},
      {"ReplyToAllButton", "Reply to &All"},
      {"ForwardEmailButton", "&Forward"},
      {"OpenEmailAttachmentsButton", "Open Attachments"},
      {"GoToEmailAttachmentsButton", "Go To Attachments"},
      {"OpenFileButton", "Open File"},
      {"LocateOnDiskButton", "Go To Folder"},
      {"DeleteFilesButton", "Delete"},
      {"FilePropertiesButton", "Properties..."},
      {"PrintFilesButton", "Print..."},
      {"SendFileButton", "Send By Email"},
      {"OpenAttachmentsButton", "Open File"},
      {"OpenAttachmentEmailButton", "Open Email"},
      {"MoveAttachmentEmailButton", "Move"},
      {"MoveEmailToFolderButton", "Move Email To Folder..."},
      {"GoToEmailButton", "Go To Email"},
      {"OpenContactButton", "Open Contact"},
      {"NewContactButton", "New Contact"},
      {"ForwardContactButton", "Forward Contact"},
      {"NewContactEmailButton", "Send Email to Contact"},
      {"SendContactIMButton", "Send IM to Contact"},
      {"DeleteOutlookItemButton", "Delete"},
      {"PrintOutlookItemButton", "Print..."},
      {"SendIMButton", "Send IM"},
      {"ForwardIMButton", "Forward"},
      {"PrintIMButton", "Print..."},
      {"NewAppointmentButton", "New"},
      {"OpenAppointmentButton", "Open"},
      {"OpenNoteButton", "Open"},
      {"NewNoteButton", "New"},
      {"ForwardNoteButton", "Forward"},
      {"OpenJournalButton", "Open"},
      {"NewJournalButton", "New Item"},
      {"ForwardJournalButton", "Forward"},
      {"OpenOTaskButton", "Open"},
      {"NewOTaskButton", "New"},
      {"ForwardOTaskButton", "Forward"},
      {"MarkCompleteButton", "Mark Complete"},
      {"AssignButton", "Assign Task"},
  };
  return defs;
}

TItemCommands::TItemCommands(TMainForm& form)
    : QObject(&form), form_(form), remote_(std::make_unique<TRemoteRemovals>(this)) {
  AddActions();
}

TItemCommands::~TItemCommands() = default;

void TItemCommands::AddActions() {
  for (const TItemCommandDef& def : ItemCommandDefs()) {
    auto* action = new QAction(QString::fromUtf8(def.caption), this);
    action->setObjectName(QString::fromUtf8(def.name));
    action->setEnabled(false);
    actions_.push_back(action);
    byName_[def.name] = action;
  }
  byName_["DeleteFromVantrel1"]->setVisible(false);
  for (const char* name : {"OpenMailButton", "OpenFileButton", "OpenContactButton", "OpenAppointmentButton",
                           "OpenNoteButton", "OpenJournalButton", "OpenOTaskButton", "OpenAttachmentsButton"})
    Bind(name, &TItemCommands::OpenSelectedNodes);
  Bind("LocateOnDiskButton", &TItemCommands::LocateOnDiskButtonClick);
  Bind("PrintFilesButton", &TItemCommands::PrintFilesButtonClick);
  Bind("PrintEmailButton", &TItemCommands::PrintEmailItemButtonClick);
  for (const char* name : {"PrintOutlookItemButton", "PrintIMButton"}) Bind(name, &TItemCommands::PrintOutlookItemButtonClick);
  connect(byName_["DeleteFilesButton"], &QAction::triggered, this, [this] { DeleteFilesButtonClick(); });
  const auto on = [this](const char* name, std::function<void()> command) {
    connect(byName_[name], &QAction::triggered, this, [command = std::move(command)] { command(); });
  };
  on("ReplyButton", [this] { RespondToSelectedEmail(form_, 1); });
  on("ReplyToAllButton", [this] { RespondToSelectedEmail(form_, 2); });
  on("ForwardEmailButton", [this] { RespondToSelectedEmail(form_, 3); });
  on("NewEmailButton", [] { NewEmailClick(); });
  on("SendFileButton", [this] { SendFileByEmailClick(form_); });
  on("NewContactEmailButton", [this] { NewContactEmailClick(form_); });
  on("NewContactButton", [this] { NewContactClick(form_); });
  on("ForwardContactButton", [this] {
    if (TListPaneState* pane = Pane(); pane && pane->FirstSelectedItem() >= 0) ForwardPortalContactRow(form_);
  });
  on("SendContactIMButton", [this] { SendContactIMButtonClick(form_); });
  on("SendIMButton", [this] { SendIMButtonClick(form_); });
  on("ForwardIMButton", [this] { ForwardIMButtonClick(form_); });
  // Between e-mails and their attachments (the window's navigation, made
  // with its preview).
  const auto navigation = [this](void (TMailNavigation::*command)()) {
    return [this, command] {
      if (TMailNavigation* mail = form_.MailNavigation()) (mail->*command)();
    };
  };
  on("OpenEmailAttachmentsButton", navigation(&TMailNavigation::OpenEmailAttachmentsClick));
  on("GoToEmailAttachmentsButton", navigation(&TMailNavigation::GoToEmailAttachmentsClick));
  on("GoToEmailButton", navigation(&TMailNavigation::GoToEmailClick));
  // The selected attachments' e-mails, in their client.
  on("OpenAttachmentEmailButton", [this] {
    if (TListPaneState* pane = Pane(); pane && pane->FirstSelectedItem() >= 0)
      OpenItemsInClient(form_, pane->FirstSelectedItem());
  });
  const auto deleteEverywhere = [this] {
    const TabInfoPtr tab = CurrentTabInfo(form_.InterfaceIndex());
    const std::optional<std::string> noun = tab ? TabItemNoun(tab->TabId) : std::nullopt;
    DeleteItems(form_, noun.value_or("items"), true, false);
  };
  for (const char* name : {"DeleteEmailButton", "DeleteEverywhere1", "DeleteOutlookItemButton"}) on(name, deleteEverywhere);
  on("DeleteFromVantrel1", [this] { DeleteItems(form_, "emails", false, false); });
}

void TItemCommands::Bind(const char* name, void (TItemCommands::*command)()) {
  connect(byName_.at(name), &QAction::triggered, this, [this, command] { (this->*command)(); });
}

QAction* TItemCommands::Action(const std::string& name) const {
  const auto found = byName_.find(name);
  return found == byName_.end() ? nullptr : found->second;
}

TListPaneState* TItemCommands::Pane() const { return form_.ListPane() ? &PaneOf(form_) : nullptr; }

TSelectionFacts TItemCommands::UpdateActionButtons(int32_t tabId) {
  updatePending_ = false;
  TSelectionSource source;
  TListPaneState* pane = Pane();
  const int32_t window = form_.InterfaceIndex();
  const TabInfoPtr current = CurrentTabInfo(window);
  source.tab = tabId;
  source.currentTab = current ? current->TabId : -1;
  source.selectedCount = pane ? pane->SelectedCount() : 0;
  source.searchPageShown = false;
  source.portalFeaturesOn = StartValues().portalFeaturesOn;
  if (pane) source.selectedItems = [pane] { return SelectedFrom(*pane, pane->FirstSelectedItem()); };
  source.clientsOf = [window](int32_t tab, const std::vector<int32_t>& items) {
    std::vector<std::string> texts;
    const TabInfoPtr record = LookupTabInfo(window, tab);
    TDatabase* database = record ? TabDatabase(*record) : nullptr;
    if (!database || !database->IsLoadState(2)) return texts;
    try {
      TDBAccessGuard guard;
      database->GetFieldTexts(items, {GetTabClientField(record->DatabaseId)}, texts);
    } catch (const std::runtime_error&) {
      texts.clear();  // a database without clients
    }
    return texts;
  };
  TSelectionFacts facts = ComputeSelectionFacts(source);
  if (current && current->DatabaseId == kAllDatabaseIdValue && pane && pane->SelectedCount() > 0) {
    TDBAccessGuard guard;
    facts.anyMailHasAttachments = AnySelectedMailHasAttachments(SelectedFrom(*pane, pane->FirstSelectedItem()));
  }
  if (tabId == kContactsTab) {
    const std::string contacts = GetDefaultContactsClient();
    facts.defaultContactsOutlookOrLotus = contacts == "Microsoft Outlook" || contacts == "Lotus";
  }
  if (facts.single && tabId == kContactsTab) facts.contactHasMessengerId = SelectedContactHasMessengerId(form_);
  if (facts.single && tabId == kMessagesTab) facts.conversationIsConference = SelectedConversationIsConference(form_);
  if (const TabInfoPtr record = tabId == -1 ? nullptr : LookupTabInfo(window, tabId))
    facts.serverFileTab = IsServerFileTab(*record);
  const std::map<std::string, bool> on = ondo::UpdateActionButtons(facts);
  for (const auto& [name, enabled] : on)
    if (QAction* action = Action(name)) action->setEnabled(enabled);
  if (QAction* hidden = Action("DeleteFromVantrel1")) hidden->setVisible(false);
  return facts;
}

void TItemCommands::ScheduleUpdate() {
  if (updatePending_) return;
  updatePending_ = true;
  QTimer::singleShot(0, this, [this] {
    if (!updatePending_) return;
    const TabInfoPtr current = CurrentTabInfo(form_.InterfaceIndex());
    int32_t tab = current ? current->TabId : -1;
    // On the All database the kind of the selected row decides.
    if (current && current->DatabaseId == kAllDatabaseIdValue && Pane()) {
      if (const int32_t item = Pane()->FirstSelectedItem(); item >= 0) tab = ItemKindOfRow(item);
    }
    if (TMainCommands* commands = form_.Commands()) commands->OnSelectionKind(tab, current && IsServerFileTab(*current));
    UpdateActionButtons(tab);
  });
}

void TItemCommands::OpenSelectedNodes() {
  if (TListPaneState* pane = Pane(); pane && pane->FirstSelectedItem() >= 0) OpenResult(pane->FirstSelectedItem());
}

void TItemCommands::OpenResult(int32_t item) { ondo::OpenResult(form_, item); }
void TItemCommands::LocateOnDiskButtonClick() { LocateOnDisk(form_); }
void TItemCommands::PrintFilesButtonClick() { PrintPreviewedFile(form_); }

void TItemCommands::PrintOutlookItemButtonClick() {
  // The preview's own page (its scripts are off), not a file for another program.
  if (auto* browser = dynamic_cast<TBrowserControl*>(form_.EmailBrowser())) PrintBrowserDocument(browser);
}

void TItemCommands::PrintEmailItemButtonClick() {
  if (TListPaneState* pane = Pane(); pane && pane->FirstSelectedItem() >= 0) PrintOutlookItemButtonClick();
}

void TItemCommands::DeleteKey(bool shift) {
  const TabInfoPtr tab = CurrentTabInfo(form_.InterfaceIndex());
  if (!tab) return;
  // On the All database the first selected row's kind decides (an e-mail
  // row on the files tab is deleted as an e-mail).
  int32_t kind = tab->TabId;
  TListPaneState* pane = Pane();
  const int32_t first = pane ? pane->FirstSelectedItem() : -1;
  if (tab->DatabaseId == kAllDatabaseIdValue && first >= 0) kind = ItemTabId(first);
  if (kind == kFilesTab || IsServerFileTab(*tab)) {
    DeleteFilesButtonClick(shift);
    return;
  }
  if (!IsPimTab(kind) || !pane) return;
  // Outlook Express keeps its mail to itself: its rows are not deleted here.
  for (const int32_t item : SelectedFrom(*pane, first))
    if (GetItemClient(kind, item) == "OE") return;
  DeleteItems(form_, TabItemNoun(kind).value_or("items"), true, shift);
}

void TItemCommands::DeleteFilesButtonClick(std::optional<bool> shift) {
  CountClick(kClickDelete);
  TListPaneState* pane = Pane();
  if (!pane || !ConfirmManyItems("files", 2, pane->SelectedCount())) return;
  const int32_t window = form_.InterfaceIndex();
  const TabInfoPtr tab = CurrentTabInfo(window);
  if (!tab || (tab->TabId != kFilesTab && !IsServerFileTab(*tab))) return;
  const TRowSource source = CurrentRowSource(window);
  if (!source.database) return;
  TFileDeletionHost host;
  host.row = [source](int32_t item) { return ReadRowFields(source, item); };
  host.shiftHeld = [shift] {
    return shift ? *shift : (QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier) != 0;
  };
  host.embeddedWindow = !form_.Desktop();
  if (source.serverFileTab) {
    host.serverFileTab = true;
    host.serverPathCaption = source.pathCaption;
    host.serverPathField = source.folderField;
    TRemoteRemovalRequest base;
    base.target = TargetOfTab(*tab);
    {
      std::lock_guard lock(TabTableLock());
      if (tab->TabData) base.searchName = tab->TabData->ServerTexts[kServerTextOrigin];
    }
    host.askServer = [this, base](const TRemoteRemoval& removal) {
      TRemoteRemovalRequest request = base;
      request.item = removal.item;
      request.pathColumn = removal.pathCaption;
      remote_->Enqueue(std::move(request));
    };
  }
  const int32_t first = pane->FirstSelectedItem();
  if (first < 0) return;
  if (TFileViewer* viewer = form_.FileViewer()) viewer->ShowFile("", false, kViewNone, false, false);
  TDeletionResult result;
  {
    TDBAccessGuard guard;
    form_.Results().WithSearchResults(kSearchForced, [&](IItemList* results) {
      const std::vector<int32_t> selected = SelectedFrom(*pane, first);
      result = DeleteSelectedFiles(host, *source.database, selected, pane->NextUnselectedRow(first, results));
    });
    form_.ClearCurrentItem();
  }
  if (source.serverFileTab) return;  // the rows go when the server has answered
  RefreshAndSelectRow(form_, result.deleted > 0 ? result.nextRow : -1, false);
  ScheduleUpdate();
}

}  // namespace ondo
