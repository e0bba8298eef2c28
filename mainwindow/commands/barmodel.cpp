/*
 * Holds the catalogue of toolbar items, the built-in design of the bars, and the editable model
 * that starts as a copy of that design. Links refer to items by name and bars are found by name,
 * so these strings tie the tables, the model and the saved text together. Edits to the links of
 * one bar go through TBarModel, which checks the request, changes the bar and then calls the
 * link-change callback; locking, short captions and loading change bars without that call.
 * SaveText and LoadText turn the bars into INI text and back, with LoadText laying the stored
 * values over whatever the model holds.
 */
#include "mainwindow/commands/barmodel.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "core/atomicwrite.h"
#include "core/settings/memini.h"

namespace ondo {

namespace {

// Categories used by the tables below.
enum : int {
  // The values are indexes into BarCategoryNames, so 13 is "File->Open". Numbers 14, 15, 18 and 19
  // have a name there but no constant, and closing the gaps would shift the names.
  kCatDefault = 0,
  kCatEmail = 1,
  kCatFile = 2,
  kCatContacts = 3,
  kCatAttachment = 4,
  kCatIM = 5,
  kCatOutlook = 6,
  kCatMenuBar = 7,
  kCatFileMenu = 8,
  kCatEdit = 9,
  kCatView = 10,
  kCatTools = 11,
  kCatHelp = 12,
  kCatFileOpen = 13,
  kCatMisc = 16,
  // From here on the numbers lie beyond the range CategoryOffered accepts, so these items are not
  // listed in the customize dialog.
  kCatSortColumns = 17,
  kCatTasks = 20,
  kCatCalendar = 21,
  kCatJournal = 22,
  kCatNotes = 23,
};

// The first field is the key used by links, saved layouts and the enabled-state rules. Renaming
// one makes LoadText drop the links stored under the old name. Names must be unique, as
// FindBarItem returns the first match, while captions and shortcuts may repeat: Ctrl+O belongs to
// an open command in several categories.
const std::vector<TBarItem> kItems = {
    // E-mail commands.
    {"OpenMailButton", "Open Email", kCatEmail, "Ctrl+O"},
    {"NewEmailButton", "New Email", kCatEmail, "Ctrl+N"},
    {"ViewEmailFolderButton", "Go To Folder", kCatEmail, "Ctrl+G"},
    {"ReplyButton", "&Reply", kCatEmail, "Ctrl+R"},
    {"ReplyToAllButton", "Reply to &All", kCatEmail, "Ctrl+Shift+R"},
    {"ForwardEmailButton", "&Forward", kCatEmail, "Ctrl+F"},
    {"MoveEmailButton", "Move Email to Folder...", kCatEmail, "Ctrl+Shift+V"},
    {"PrintEmailButton", "Print...", kCatEmail, "Ctrl+P"},
    {"DeleteEmailButton", "Delete", kCatEmail, ""},
    {"MarkReadButton", "Mark &Read", kCatEmail, "Ctrl+Q"},
    {"MarkUnreadButton", "Mark U&nread", kCatEmail, "Ctrl+U"},
    {"OpenEmailAttachmentsButton", "Open Attachments", kCatEmail, ""},
    {"GoToEmailAttachmentsButton", "Go To Attachments", kCatEmail, ""},
    // Files.
    {"OpenFileButton", "Open File", kCatFile, "Ctrl+O"},
    {"SendFileButton", "Send By Email", kCatFile, ""},
    {"LocateOnDiskButton", "Go To Folder", kCatFile, ""},
    {"PrintFilesButton", "Print...", kCatFile, "Ctrl+P"},
    {"DeleteFilesButton", "Delete", kCatFile, ""},
    {"FilePropertiesButton", "Properties...", kCatFile, ""},
    // Contacts.
    {"OpenContactButton", "Open Contact", kCatContacts, "Ctrl+O"},
    {"NewContactButton", "New Contact", kCatContacts, "Ctrl+N"},
    {"ForwardContactButton", "Forward Contact", kCatContacts, "Ctrl+F"},
    {"NewContactEmailButton", "Send Email to Contact", kCatContacts, ""},
    {"SendContactIMButton", "Send IM to Contact", kCatContacts, ""},
    // Attachments.
    {"OpenAttachmentsButton", "Open File", kCatAttachment, "Ctrl+O"},
    {"OpenAttachmentEmailButton", "Open Email", kCatAttachment, ""},
    {"GoToEmailButton", "Go To Email", kCatAttachment, ""},
    {"MoveEmailToFolderButton", "Move Email To Folder...", kCatAttachment, ""},
    // Instant messages.
    {"SendIMButton", "Send IM", kCatIM, "Ctrl+N"},
    {"ForwardIMButton", "Forward", kCatIM, "Ctrl+F"},
    {"PrintIMButton", "Print...", kCatIM, "Ctrl+P"},
    // Any mail-client item.
    {"PrintOutlookItemButton", "Print...", kCatOutlook, "Ctrl+P"},
    {"DeleteOutlookItemButton", "Delete", kCatOutlook, ""},
    // Notes, tasks, calendar, journal.
    {"OpenNoteButton", "Open", kCatNotes, "Ctrl+O"},
    {"NewNoteButton", "New", kCatNotes, "Ctrl+N"},
    {"ForwardNoteButton", "Forward", kCatNotes, "Ctrl+F"},
    {"OpenOTaskButton", "Open", kCatTasks, "Ctrl+O"},
    {"NewOTaskButton", "New", kCatTasks, "Ctrl+N"},
    {"ForwardOTaskButton", "Forward", kCatTasks, "Ctrl+F"},
    {"MarkCompleteButton", "Mark Complete", kCatTasks, "Ctrl+M"},
    {"AssignButton", "Assign Task", kCatTasks, "Ctrl+I"},
    {"OpenAppointmentButton", "Open", kCatCalendar, "Ctrl+O"},
    {"NewAppointmentButton", "New", kCatCalendar, "Ctrl+N"},
    {"OpenJournalButton", "Open", kCatJournal, "Ctrl+O"},
    {"NewJournalButton", "New Item", kCatJournal, "Ctrl+N"},
    {"ForwardJournalButton", "Forward", kCatJournal, "Ctrl+F"},
    // The menu bar's menus.
    {"File1", "&File", kCatMenuBar, ""},
    {"Edit1", "&Edit", kCatMenuBar, ""},
    {"SearchesMenuButton", "&Searches", kCatMenuBar, ""},
    {"View1", "&View", kCatMenuBar, ""},
    {"Tools1", "&Tools", kCatMenuBar, ""},
    {"Actions1", "&Actions", kCatMenuBar, ""},
    {"Help1", "&Help", kCatMenuBar, ""},
    // File.
    {"SaveSearch1", "&Save Search", kCatFileMenu, ""},
    {"SaveSearchAsButton", "Save Search &As...", kCatFileMenu, ""},
    {"FileNewButton", "New", kCatFileMenu, ""},
    {"NewHolderButton", "New...", kCatFileMenu, "Ctrl+N"},
    {"FileOpenSubButton", "&Open", kCatFileMenu, ""},
    {"OpenSelectedItemsButton", "Selected &Items", kCatFileOpen, ""},
    {"OpenSearchButton", "&Search", kCatFileOpen, ""},
    {"ExportButton", "&Export Results...", kCatFileMenu, ""},
    {"FileFolderSubMenu", "&Folder", kCatFileMenu, ""},
    {"Exit1", "E&xit", kCatFileMenu, ""},
    // Edit.
    {"EditUndoButton", "&Undo", kCatEdit, ""},
    {"CutButton", "Cu&t", kCatEdit, "Ctrl+X"},
    {"CopyButton", "&Copy", kCatEdit, "Ctrl+C"},
    {"PasteButton", "&Paste", kCatEdit, "Ctrl+V"},
    {"dxBarButton5", "&Export Links", kCatEdit, ""},
    {"ClearButton", "C&lear", kCatEdit, ""},
    {"SelectAllButton", "&Select All", kCatEdit, "Ctrl+A"},
    {"DeleteHolderButton", "&Delete", kCatEdit, "Ctrl+D"},
    {"dxBarButton9", "&Categories...", kCatEdit, ""},
    // View.
    {"SearchesPaneVisibleMenu", "&Searches Pane", kCatView, ""},
    {"SearchResults1", "&Results Pane", kCatView, ""},
    {"RefineSearchButton", "R&efine Search", kCatView, ""},
    {"dxBarSubItem4", "&Preview Pane", kCatView, ""},
    {"Right1", "&Right", kCatView, ""},
    {"Bottom1", "&Bottom", kCatView, ""},
    {"ViewPaneOffButton", "&Off", kCatView, ""},
    {"ToolbarsSubItem", "&Toolbars", kCatView, ""},
    {"SearchBarButton", "&Search", kCatView, ""},
    {"FavoritesBarButton", "&Favorites", kCatView, ""},
    {"ActionsBarButton", "&Actions", kCatView, ""},
    {"CustomizeBarsButton", "&Customize...", kCatView, ""},
    {"LockToolbarsButton", "&Lock Toolbars", kCatView, ""},
    {"ToggleStatusVisibility", "&Status Bar", kCatView, ""},
    // Tools.
    {"HighlightResultsButton", "&Highlight Search Terms", kCatTools, ""},
    {"LayoutButton", "&Columns...", kCatTools, ""},
    {"LanguageMenuItem", "&Language", kCatTools, ""},
    {"AddServerButton", "A&dd Server", kCatTools, ""},
    {"Options1", "&Options...", kCatTools, ""},
    // Help.
    {"HelpMenuItem", "&Help", kCatHelp, "F1"},
    {"ReportABugMenuItem", "&Report A Bug...", kCatHelp, ""},
    {"EmailCustomerServiceMenuItem", "&Email Customer Service...", kCatHelp, ""},
    {"PostinOndoForumsMenuItem", "&Post in Ondo Forums...", kCatHelp, ""},
    {"SuggestAFeatureMenuItem", "&Suggest A Feature...", kCatHelp, ""},
    {"TellAFriendMenuItem", "&Tell A Friend...", kCatHelp, ""},
    {"ReleaseNotesButton", "Release &Notes", kCatHelp, ""},
    {"OndoDeskbar1", "&Deskbar Help", kCatHelp, ""},
    {"AboutOndoButton", "&About Ondo", kCatHelp, ""},
    // The pane bars and the column pop-up.
    {"dxBarStatic1", "Favorite Searches", kCatMisc, ""},
    {"CloseSearchesPaneButton", "", kCatMisc, ""},
    {"dxBarStatic2", "All Searches", kCatMisc, ""},
    {"fakeButtonToMakeToolbarTaller", "", kCatMisc, ""},
    {"SortColumnsAscendingButton", "Sort &Ascending", kCatSortColumns, ""},
    {"SortColumnsDescendingButton", "Sort &Descending", kCatSortColumns, ""},
    // The portal edition's web search (Search Toolbar) and query button.
    {"murraSearchButton", "Search Web", kCatMisc, ""},
    {"ZelButton", "Query", kCatMisc, ""},
};

// The position is not set here; MakeDesign numbers the links once the bars are complete.
TBarLink L(const char* item, bool group = false) {
  TBarLink link;
  link.item = item;
  link.beginGroup = group;
  return link;
}

// The caption starts out equal to the name, and SetLocked relies on that when it looks for exempt
// bars by caption. Visibility is left at the default of TBar, so a bar meant to show has to set it
// afterwards.
TBar HiddenBar(const char* name, std::vector<TBarLink> links, int row = 0) {
  TBar bar;
  bar.name = name;
  bar.caption = name;
  bar.links = std::move(links);
  bar.row = row;
  return bar;
}

// Used for both the toolbar and the pop-up menu of files. Each call returns a fresh list, so
// extending one does not touch the other.
std::vector<TBarLink> FileLinks() {
  return {L("OpenFileButton"), L("SendFileButton"), L("LocateOnDiskButton", true), L("PrintFilesButton", true),
          L("DeleteFilesButton")};
}
std::vector<TBarLink> EmailLinks() {
  return {L("OpenMailButton"),          L("NewEmailButton"),     L("ViewEmailFolderButton"),
          L("ReplyButton", true),       L("ReplyToAllButton"),   L("ForwardEmailButton"),
          L("MoveEmailButton"),         L("PrintEmailButton", true), L("DeleteEmailButton"),
          L("MarkReadButton", true),    L("MarkUnreadButton")};
}
std::vector<TBarLink> ContactLinks() {
  return {L("OpenContactButton"), L("NewContactButton"), L("ForwardContactButton", true),
          L("NewContactEmailButton"), L("SendContactIMButton"), L("PrintOutlookItemButton", true),
          L("DeleteOutlookItemButton")};
}
// Borrows SendFileButton and PrintFilesButton from the file commands. One item therefore serves
// two bars, and its enabled state has to take both tabs into account.
std::vector<TBarLink> AttachmentLinks() {
  return {L("OpenAttachmentsButton"), L("OpenAttachmentEmailButton"), L("SendFileButton"),
          L("GoToEmailButton", true), L("MoveEmailToFolderButton"), L("PrintFilesButton", true)};
}
std::vector<TBarLink> IMLinks() { return {L("SendIMButton"), L("ForwardIMButton"), L("PrintIMButton")}; }

// Builds the complete set of bars. The model's methods neither add nor remove bars, so a bar must
// be listed here to be found, loaded or saved.
std::vector<TBar> MakeDesign() {
  std::vector<TBar> bars;
  bars.push_back(HiddenBar("Email Toolbar", EmailLinks(), 0));
  bars.push_back(HiddenBar("Files Toolbar", FileLinks(), 1));
  bars.push_back(HiddenBar("Contacts Toolbar", ContactLinks(), 0));
  bars.push_back(HiddenBar("Attachment Toolbar", AttachmentLinks(), 2));
  bars.push_back(HiddenBar("Notes Toolbar", {L("OpenNoteButton"), L("NewNoteButton"), L("ForwardNoteButton"),
                                             L("PrintOutlookItemButton"), L("DeleteOutlookItemButton")}));
  bars.push_back(HiddenBar("Outlook Tasks Toolbar",
                           {L("OpenOTaskButton"), L("NewOTaskButton"), L("ForwardOTaskButton"),
                            L("MarkCompleteButton"), L("AssignButton"), L("PrintOutlookItemButton"),
                            L("DeleteOutlookItemButton")}));
  bars.push_back(HiddenBar("Calendar Toolbar", {L("OpenAppointmentButton"), L("NewAppointmentButton"),
                                                L("PrintOutlookItemButton"), L("DeleteOutlookItemButton")}));
  bars.push_back(HiddenBar("Journal Toolbar", {L("OpenJournalButton"), L("NewJournalButton"),
                                               L("ForwardJournalButton"), L("PrintOutlookItemButton"),
                                               L("DeleteOutlookItemButton")}));
  TBar im = HiddenBar("IM Toolbar", IMLinks(), 1);
  // The IMPopupMenu bar further down calls IMLinks again and so does not get this style.
  for (TBarLink& link : im.links) link.paintStyle = 1;  // caption and glyph
  bars.push_back(im);
  // Empty, but needed: TabToolbarName answers with this name for tabs that have no toolbar of
  // their own.
  bars.push_back(HiddenBar("Generic Toolbar", {}));
  TBar menu = HiddenBar(kMenuToolbar, {});
  menu.visible = true;
  // This mark keeps the bar from floating later on as well: SetLocked and LoadText both test it
  // before they set canFloat.
  menu.mainMenu = true;
  menu.canFloat = false;
  bars.push_back(menu);
  TBar search = HiddenBar("Search Toolbar", {L("RefineSearchButton"), L("SaveSearchAsButton")});
  search.visible = true;
  bars.push_back(search);
  TBar pane = HiddenBar("SearchPane Toolbar", {L("dxBarStatic1"), L("CloseSearchesPaneButton")});
  pane.visible = true;
  // Border and floating stay off because LockExempt names this bar and the next one; otherwise
  // unlocking would switch both on.
  pane.border = false;
  pane.canFloat = false;
  bars.push_back(pane);
  TBar saved = HiddenBar("Saved Searches Toolbar", {L("dxBarStatic2"), L("fakeButtonToMakeToolbarTaller")});
  saved.visible = true;
  saved.border = false;
  saved.canFloat = false;
  bars.push_back(saved);
  TBar helper = HiddenBar("ListPaneDragHelperBar", {}, 1);
  helper.border = false;
  bars.push_back(helper);
  TBar actions = HiddenBar(kActionsToolbar, {});
  actions.visible = true;
  bars.push_back(actions);
  bars.push_back(HiddenBar(kActionsMenu, {}));
  // The item menus kept as bars.
  std::vector<TBarLink> fileMenu = FileLinks();
  // Added to the menu's copy alone, so Properties appears in the pop-up and not on the Files
  // Toolbar.
  fileMenu.push_back(L("FilePropertiesButton", true));
  bars.push_back(HiddenBar("FilePopupMenu", fileMenu));
  // The e-mail menu also reaches the selected e-mails' attachments.
  std::vector<TBarLink> emailMenu = EmailLinks();
  emailMenu.push_back(L("OpenEmailAttachmentsButton", true));
  emailMenu.push_back(L("GoToEmailAttachmentsButton"));
  bars.push_back(HiddenBar("EmailPopupMenu", emailMenu));
  bars.push_back(HiddenBar("AttachmentPopupMenu", AttachmentLinks()));
  bars.push_back(HiddenBar("ContactPopupMenu", ContactLinks()));
  bars.push_back(HiddenBar("IMPopupMenu", IMLinks()));
  for (TBar& bar : bars) {
    // Runs after the last bar is added, so that lists extended on the way are numbered too and
    // position equals the index in every designed bar.
    for (size_t i = 0; i < bar.links.size(); ++i) bar.links[i].position = static_cast<int>(i);
  }
  return bars;
}

bool LockExempt(const std::string& name) {
  return name == "SearchPane Toolbar" || name == "Saved Searches Toolbar" || name == "Search Toolbar";
}

// Makes a caption fit for one field of a stored link: A|B\C becomes A\|B\\C, which SplitLink turns
// back. Line breaks are dropped for good, since a value has to stay on one line of the INI text.
std::string EscapeCaption(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '|' || c == '\\') out += '\\';
    if (c == '\n' || c == '\r') continue;
    out += c;
  }
  return out;
}

// The fields of a stored link, "\" escaping the next character.
std::vector<std::string> SplitLink(const std::string& value) {
  // Starts with one empty field so that back() is valid at once; an empty value thus gives one
  // field, not none.
  std::vector<std::string> fields(1);
  for (size_t i = 0; i < value.size(); ++i) {
    // The escaped character is taken over without being looked at, so an escaped "|" does not
    // split: a\|b|1 gives "a|b" and "1". A lone backslash at the very end has nothing to escape
    // and is kept as text.
    if (value[i] == '\\' && i + 1 < value.size()) {
      fields.back() += value[++i];
    } else if (value[i] == '|') {
      fields.emplace_back();
    } else {
      fields.back() += value[i];
    }
  }
  return fields;
}

int ToInt(const std::string& text, int fallback) {
  try {
    size_t used = 0;
    const int value = std::stoi(text, &used);
    // The whole text has to be a number: "12x" stops after two characters and gives the fallback.
    // Empty text and values too large for int make stoi throw and end in the fallback as well.
    return used == text.size() ? value : fallback;
  } catch (const std::exception&) {
    return fallback;
  }
}

}  // namespace

const std::array<const char*, kBarCategoryCount>& BarCategoryNames() {
  static const std::array<const char*, kBarCategoryCount> names = {
      "Default", "Email", "File", "Contacts", "Attachment", "IM", "Any Outlook Search", "Menu Bar",
      "File Menu", "Edit", "View", "Tools", "Help", "File->Open", "File->Folder", "File->Folder->Sort",
      "Misc.", "Sort Columns", "Programatically changed/possibly unused", "Unavailable During Customize",
      "Outlook Tasks Buttons", "Calendar Buttons", "Journal Buttons", "Notes Buttons"};
  return names;
}

// Shuts out "Default" and the categories from "Sort Columns" (17) upward.
bool CategoryOffered(int category) { return category >= 1 && category <= 16; }

const std::vector<TBarItem>& BarItems() { return kItems; }

// The match is exact, and null means the name is unknown; AddLink and LoadText use that to keep
// unknown items off the bars. The pointer goes into a constant table and stays valid.
const TBarItem* FindBarItem(const std::string& name) {
  for (const TBarItem& item : kItems) {
    if (item.name == name) return &item;
  }
  return nullptr;
}

// Built on the first call and never changed afterwards. Models start from a copy and ResetBar
// reads it again, so it has to stay untouched by edits.
const std::vector<TBar>& DesignBars() {
  static const std::vector<TBar> design = MakeDesign();
  return design;
}

// The ids are those of the k...Tab constants in actionrules.h, and the names must match bars built
// in MakeDesign, or FindBar will return null. Other ids, -1 among them, get the generic bar.
std::string TabToolbarName(int tabId) {
  switch (tabId) {
    case 0: return "Files Toolbar";
    case 2: return "Email Toolbar";
    case 3: return "Attachment Toolbar";
    case 6: return "Contacts Toolbar";
    case 7: return "Calendar Toolbar";
    case 8: return "Notes Toolbar";
    case 9: return "Journal Toolbar";
    case 10: return "Outlook Tasks Toolbar";
    case 11: return "IM Toolbar";
    default: return "Generic Toolbar";
  }
}

// Pairs a context menu's name with the bar that holds its links; the second names must exist in
// MakeDesign.
const std::vector<std::pair<std::string, std::string>>& ItemMenuBars() {
  static const std::vector<std::pair<std::string, std::string>> menus = {
      {"FileItemContextMenu", "FilePopupMenu"},
      {"EmailItemContextMenu", "EmailPopupMenu"},
      {"AttachmentItemContextMenu", "AttachmentPopupMenu"},
      {"ContactItemContextMenu", "ContactPopupMenu"},
      {"IMItemContextMenu", "IMPopupMenu"}};
  return menus;
}

TBarModel::TBarModel() : bars_(DesignBars()) {}

// The pointer leads into bars_ and stays valid because the methods here change bars in place and
// never resize that vector. Callers must be ready for null.
TBar* TBarModel::FindBar(const std::string& name) {
  for (TBar& bar : bars_) {
    if (bar.name == name) return &bar;
  }
  return nullptr;
}

const TBar* TBarModel::FindBar(const std::string& name) const {
  // Casting const away is harmless here, as the other overload merely searches and the result is
  // handed out as const again.
  return const_cast<TBarModel*>(this)->FindBar(name);
}

// Callers invoke this after the change is complete, so the callback already sees the new links. It
// runs within the call, before the editing method returns.
void TBarModel::Changed(const std::string& bar) {
  if (linkChanged_) linkChanged_(bar);
}

// Replaces the target's links completely, including their own captions and group marks, but leaves
// its caption, visibility and row alone.
bool TBarModel::CopyBarLinks(const std::string& source, const std::string& target) {
  const TBar* from = FindBar(source);
  TBar* to = FindBar(target);
  if (!from || !to) return false;
  // Copying a bar onto itself counts as success but changes nothing, so no notice goes out.
  if (from == to) return true;
  to->links = from->links;
  Changed(target);
  return true;
}

bool TBarModel::RemoveLink(const std::string& bar, int index) {
  TBar* found = FindBar(bar);
  if (!found || index < 0 || index >= static_cast<int>(found->links.size())) return false;
  found->links.erase(found->links.begin() + index);
  Changed(bar);
  return true;
}

bool TBarModel::AddLink(const std::string& bar, const std::string& item, int index) {
  TBar* found = FindBar(bar);
  // An unknown item is refused, but an item already on the bar is not: the same command may be
  // linked twice.
  if (!found || !FindBarItem(item)) return false;
  TBarLink link;
  link.item = item;
  // An index outside the list is pulled in instead of refused. With 5 links, 9 appends at 5 and -1
  // inserts at 0.
  const int at = std::clamp(index, 0, static_cast<int>(found->links.size()));
  link.position = at;
  found->links.insert(found->links.begin() + at, link);
  Changed(bar);
  return true;
}

bool TBarModel::MoveLink(const std::string& bar, int from, int to) {
  TBar* found = FindBar(bar);
  const int count = found ? static_cast<int>(found->links.size()) : 0;
  // A missing bar has a count of 0, so this one test turns it away together with bad indexes.
  if (from < 0 || from >= count || to < 0 || to >= count) return false;
  TBarLink link = found->links[from];
  found->links.erase(found->links.begin() + from);
  // The target index counts in the list after the erase. Moving 1 to 2 in A B C D leaves A C D,
  // and inserting at 2 gives A C B D, so the link ends up exactly at the index asked for.
  found->links.insert(found->links.begin() + to, link);
  Changed(bar);
  return true;
}

bool TBarModel::SetBeginGroup(const std::string& bar, int index, bool on) {
  TBar* found = FindBar(bar);
  if (!found || index < 0 || index >= static_cast<int>(found->links.size())) return false;
  found->links[index].beginGroup = on;
  Changed(bar);
  return true;
}

// Puts back the designed caption, visibility, row and links. Captions set by ApplyShortCaptions go
// with the old links, so they must be applied again if still wanted.
bool TBarModel::ResetBar(const std::string& name) {
  TBar* bar = FindBar(name);
  if (!bar) return false;
  for (const TBar& design : DesignBars()) {
    if (design.name != name) continue;
    // Read before the assignment below overwrites the whole bar, these two flags included.
    const bool border = bar->border;
    const bool canFloat = bar->canFloat;
    *bar = design;
    // The lock stays as it is.
    bar->border = border;
    bar->canFloat = canFloat;
    Changed(name);
    return true;
  }
  return false;
}

void TBarModel::ResetActionsTemplates() {
  for (const char* name : {"Email Toolbar", "Files Toolbar", "Contacts Toolbar", "IM Toolbar", "Attachment Toolbar",
                           "Generic Toolbar"}) {
    // Reports each bar through Changed, so one call here can run the callback six times. The
    // calendar, notes, journal and tasks toolbars are not in the list and keep their edits.
    ResetBar(name);
  }
}

// Locking takes the border and floating from the bars not exempt, and unlocking gives them back,
// except that a main menu still does not float. The link-change callback is not run, so the owner
// has to refresh the bars itself.
void TBarModel::SetLocked(bool locked) {
  for (TBar& bar : bars_) {
    if (LockExempt(bar.caption)) continue;
    bar.border = !locked;
    bar.canFloat = !locked && !bar.mainMenu;
  }
}

bool TBarModel::Locked() const {
  const TBar* menu = FindBar(kMenuToolbar);
  // No separate lock flag is kept: the menu bar's border stands for it. A loaded layout that
  // stores this border therefore decides the answer too, and a missing bar counts as unlocked.
  return menu && !menu->border;
}

// Writes into userCaption, which LinkCaption prefers, so a caption the user gave to one of these
// links is overwritten. Entries count for the named bar alone; EmailPopupMenu keeps "Reply to All"
// while the Email Toolbar shows "Reply All". Links copied by CopyBarLinks afterwards carry the
// short captions along.
void TBarModel::ApplyShortCaptions(bool portal) {
  struct TShort {
    const char* bar;
    const char* item;
    const char* caption;
  };
  static const TShort kShort[] = {
      {"Contacts Toolbar", "OpenContactButton", "Open"},   {"Contacts Toolbar", "NewContactButton", "New"},
      {"Contacts Toolbar", "ForwardContactButton", "Forward"},
      {"Contacts Toolbar", "NewContactEmailButton", "Send Email"},
      {"Contacts Toolbar", "SendContactIMButton", "Send IM"}, {"IM Toolbar", "SendIMButton", "Send IM"},
      {"IM Toolbar", "ForwardIMButton", "Forward"},           {"Email Toolbar", "OpenMailButton", "Open"},
      {"Email Toolbar", "NewEmailButton", "New"},             {"Email Toolbar", "ReplyToAllButton", "Reply All"},
      {"Email Toolbar", "MoveEmailButton", "Move"},           {"Search Toolbar", "SaveSearchAsButton", "Save As"},
  };
  for (const TShort& entry : kShort) {
    TBar* bar = FindBar(entry.bar);
    if (!bar) continue;
    for (TBarLink& link : bar->links) {
      if (link.item == entry.item) link.userCaption = entry.caption;
    }
  }
  // Calling again with portal false does not take "Refine" back; ResetBar does.
  if (TBar* search = FindBar("Search Toolbar"); search && portal) {
    for (TBarLink& link : search->links) {
      if (link.item == "RefineSearchButton") link.userCaption = "Refine";
    }
  }
}

std::string TBarModel::LinkCaption(const TBarLink& link) {
  if (!link.userCaption.empty()) return link.userCaption;
  const TBarItem* item = FindBarItem(link.item);
  // A link whose item is not in the table falls back to the raw item name. Accelerator marks stay
  // in the result, and the customize dialog strips them itself.
  return item ? item->caption : link.item;
}

// Writes a section for each bar, named by the bar's fixed name and not by its caption, which may
// change.
std::string TBarModel::SaveText() const {
  TMemIniFile ini;
  for (const TBar& bar : bars_) {
    ini.SetValue(bar.name, "Caption", bar.caption);
    ini.SetValue(bar.name, "Visible", bar.visible ? "1" : "0");
    ini.SetValue(bar.name, "Row", std::to_string(bar.row));
    ini.SetValue(bar.name, "Border", bar.border ? "1" : "0");
    ini.SetValue(bar.name, "Float", bar.canFloat ? "1" : "0");
    // Written even when it is 0, so that a bar the user emptied loads as empty instead of keeping
    // its designed links.
    ini.SetValue(bar.name, "Links", std::to_string(bar.links.size()));
    for (size_t i = 0; i < bar.links.size(); ++i) {
      const TBarLink& link = bar.links[i];
      // Six fields in the order LoadText expects. A ReplyButton link that begins a group, has no
      // caption of its own, paintStyle 0, is visible and has position 3 becomes
      // "ReplyButton|1||0|1|3". The caption is the one free text here, hence the one field
      // escaped.
      ini.SetValue(bar.name, "Link" + std::to_string(i),
                   link.item + "|" + (link.beginGroup ? "1" : "0") + "|" + EscapeCaption(link.userCaption) + "|" +
                       std::to_string(link.paintStyle) + "|" + (link.visible ? "1" : "0") + "|" +
                       std::to_string(link.position));
    }
  }
  return ini.Text();
}

// Sections and keys that are absent leave the current values in place, and sections for unknown
// bars are ignored. No link-change callback runs, so the owner has to rebuild its bars after
// loading.
void TBarModel::LoadText(const std::string& text) {
  TMemIniFile ini;
  ini.Parse(text);
  for (TBar& bar : bars_) {
    if (!ini.SectionExists(bar.name)) continue;
    auto value = [&](const char* key) { return ini.Value(bar.name, key); };
    // An empty stored caption is ignored, so a bar cannot lose its title this way.
    if (auto caption = value("Caption"); caption && !caption->empty()) bar.caption = *caption;
    if (auto visible = value("Visible")) bar.visible = *visible == "1";
    if (auto row = value("Row")) bar.row = ToInt(*row, bar.row);
    if (auto border = value("Border")) bar.border = *border == "1";
    if (auto canFloat = value("Float")) bar.canFloat = *canFloat == "1" && !bar.mainMenu;
    // A missing or unreadable count becomes -1 and keeps the present links, whereas a stored 0
    // goes on and clears them.
    const int count = ToInt(value("Links").value_or("-1"), -1);
    if (count < 0) continue;
    std::vector<TBarLink> links;
    for (int i = 0; i < count; ++i) {
      const std::optional<std::string> stored = ini.Value(bar.name, "Link" + std::to_string(i));
      if (!stored) continue;
      const std::vector<std::string> fields = SplitLink(*stored);
      // Too few fields or an item no longer in the table costs that link alone, and the rest close
      // up: if Link1 is dropped, Link0 and Link2 become links 0 and 1. Fields beyond the sixth are
      // ignored.
      if (fields.size() < 6 || !FindBarItem(fields[0])) continue;
      TBarLink link;
      link.item = fields[0];
      link.beginGroup = fields[1] == "1";
      link.userCaption = fields[2];
      link.paintStyle = ToInt(fields[3], 0);
      link.visible = fields[4] == "1";
      // An unreadable position falls back to the index the link is about to get.
      link.position = ToInt(fields[5], static_cast<int>(links.size()));
      links.push_back(std::move(link));
    }
    // Swapped in after the last entry is read, so the bar goes from its old links to the new ones
    // in one step.
    bar.links = std::move(links);
  }
}

bool TBarModel::Load(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // A file that cannot be opened gives false before anything is parsed, and the model stays as it
  // was.
  if (!in) return false;
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) return false;
  // An empty file arrives here as empty text; without sections it changes no bar, and the load
  // still counts as a success.
  LoadText(text.str());
  return true;
}

bool TBarModel::Save(const std::string& path, std::string* error) const {
  // The full text is built before the replacing starts, and a failure is reported through both the
  // result and error.
  return ReplaceFileAtomically(path, SaveText(), error);
}

int PreviewHeaderTop(int dockHeight, int dockedRows, bool bufferShown, int bufferHeight) {
  // Rows that are docked while the dock still reports height 0 are estimated at 26 each: two rows
  // give 52, and a shown buffer of 10 makes it 62. A height other than 0 is taken as it is,
  // whatever the number of rows.
  const int height = dockHeight == 0 && dockedRows > 0 ? dockedRows * 26 : dockHeight;
  return bufferShown ? height + bufferHeight : height;
}

}  // namespace ondo
