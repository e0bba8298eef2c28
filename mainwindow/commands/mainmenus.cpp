/*
 * Builds the window's menu bar and keeps its entries in step with the window's state. Entries are
 * made once, at construction, under fixed object names; handlers find them again by those names,
 * and the bars know them as commands by the same names. Check marks, enabling and captions are
 * mostly refreshed when a menu is about to open, from the panes, the layout or the settings. Edit,
 * New and Actions borrow from the item menu of the shown tab while open and are put back after
 * closing, through queued calls so that the chosen entry runs first. The menus must be built after
 * the bars, whose commands several of them share.
 */
#include "mainwindow/commands/mainmenus.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTextEdit>
#include <QToolBar>
#include <QWebEngineView>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "core/atomicwrite.h"
#include "core/messages.h"
#include "core/processstate.h"
#include "core/settings/adminini.h"
#include "core/settings/buildidentity.h"
#include "core/shell.h"
#include "core/text/translations.h"
#include "core/text/versiontexts.h"
#include "core/widgets/messagewidgets.h"
#include "mainwindow/window/clickcounters.h"
#include "mainwindow/commands/contactcommands.h"
#include "mainwindow/commands/emailcommands.h"
#include "mainwindow/commands/helppages.h"
#include "mainwindow/commands/itemopening.h"
#include "mainwindow/window/logoimage.h"
#include "mainwindow/commands/mainbars.h"
#include "mainwindow/window/mainform.h"
#include "mainwindow/preview/previewupdate.h"
#include "mainwindow/searchbar/refinemode.h"
#include "mainwindow/searchbar/searchactivation.h"
#include "mainwindow/results/resultrows.h"
#include "mainwindow/window/splitter1.h"
#include "panes/options/adminoptions.h"
#include "panes/header/columnchooserform.h"
#include "panes/list/copyout.h"
#include "panes/preview/documentview.h"
#include "panes/list/exportform.h"
#include "panes/header/headerform.h"
#include "panes/header/headerstrip.h"
#include "panes/list/listpane.h"
#include "panes/list/listpaneexport.h"
#include "panes/mainformlink.h"
#include "panes/dialogs/smalldialogs.h"
#include "platform/folders.h"
#include "scanning/varconduit.h"
#include "store/alldatabase.h"
#include "store/itemresults.h"
#include "store/tabs/tabtable.h"

namespace ondo {

namespace fs = std::filesystem;

namespace {

// A function-local static, made at first use, so a hook can be set before any window exists. Its
// functions may be empty and are tested before each call.
TSearchesMenuHook& SearchesHook() {
  static TSearchesMenuHook hook;
  return hook;
}

// Drops the '&' of the keyboard mnemonic for use as a window title: "&About Ondo" gives "About
// Ondo". The action's own text is not touched.
std::string PlainCaption(const QAction* action) { return action->text().remove('&').toStdString(); }

// The focused line edit (the search box's own too), or null.
QLineEdit* FocusedLineEdit() {
  // An editable combo box may hold the focus itself instead of its inner line edit, so both cases
  // are looked at. A combo box that is not editable gives null.
  QWidget* focus = QApplication::focusWidget();
  if (auto* edit = qobject_cast<QLineEdit*>(focus)) return edit;
  if (auto* combo = qobject_cast<QComboBox*>(focus); combo && combo->isEditable()) return combo->lineEdit();
  return nullptr;
}

// The preview's copy and select-all target under the focus (or the shown
// browser or document of the preview panel).
template <typename T>
T* AncestorOrSelf(QWidget* widget) {
  // The focus often sits on an inner child of a view, so the search climbs the parents. A null
  // widget gives null.
  for (; widget; widget = widget->parentWidget()) {
    if (auto* found = qobject_cast<T*>(widget)) return found;
  }
  return nullptr;
}

template <typename T>
T* ShownChild(QWidget* panel) {
  // Searches at any depth below the panel. isVisible() is false for a child whose parent is
  // hidden, so a view on a hidden page is passed over.
  for (T* child : panel->findChildren<T*>()) {
    if (child->isVisible()) return child;
  }
  return nullptr;
}

// Tries the browser, then the text edit, then the document view, each first under the focus and
// then as a shown child of the panel. The kind decides before the focus does: a browser shown in
// the panel is taken even when a text edit has the focus. Returns false when there is no target.
bool PreviewCommand(QWidget* panel, bool selectAll) {
  QWidget* focus = QApplication::focusWidget();
  auto* web = AncestorOrSelf<QWebEngineView>(focus);
  if (!web) web = ShownChild<QWebEngineView>(panel);
  if (web) {
    web->triggerPageAction(selectAll ? QWebEnginePage::SelectAll : QWebEnginePage::Copy);
    return true;
  }
  auto* text = AncestorOrSelf<QTextEdit>(focus);
  if (!text) text = ShownChild<QTextEdit>(panel);
  if (text) {
    selectAll ? text->selectAll() : text->copy();
    return true;
  }
  auto* document = AncestorOrSelf<TDocumentView>(focus);
  if (!document) document = ShownChild<TDocumentView>(panel);
  if (!document) return false;
  if (selectAll) {
    // The range runs over the raw text, from 0 to its full count.
    document->SetSelection(0, document->RawTextCount());
  } else {
    document->CopyToClipboard();
  }
  return true;
}

// Whether the preview shows something to copy from.
bool PreviewHasDocument(QWidget* panel) {
  // Must name the same three kinds of view that PreviewCommand acts on, or Copy would be greyed
  // with something to copy, or enabled with nothing.
  return ShownChild<QWebEngineView>(panel) || ShownChild<QTextEdit>(panel) || ShownChild<TDocumentView>(panel);
}

}  // namespace

// To have its "fill" used, the hook must be set before the window builds its menus, since that
// runs once in the constructor. "filePopup" is looked up at each opening of the File menu.
void SetSearchesMenuHook(TSearchesMenuHook hook) { SearchesHook() = std::move(hook); }

// The selected row's kind counts only on the tab of all kinds, and only when there is one; kind 0
// is valid, negative means none. With tab 2 and a row of kind 6: all-tab true gives 6, false gives
// 2; all-tab true with -1 gives 2.
int32_t NewItemKind(int32_t tabId, bool allTab, int32_t firstSelectedKind) {
  return allTab && firstSelectedKind >= 0 ? firstSelectedKind : tabId;
}

// The order of the Build calls is the order of the menus on the bar. "bars" is kept by reference
// and used at once, so it must be ready to hand out commands and must outlive this object.
TMainMenus::TMainMenus(TMainForm& form, TMainBars& bars, TActions actions)
    : QObject(&form), form_(form), bars_(bars), actions_(std::move(actions)) {
  menuBar_ = form_.menuBar();
  menuBar_->setObjectName(kMenuToolbar);
  BuildFile();
  BuildEdit();
  auto* searches = menuBar_->addMenu("&Searches");
  searches->setObjectName("SearchesMenuButton");
  if (SearchesHook().fill) SearchesHook().fill(form_, *searches);
  BuildView();
  BuildTools();
  auto* actionsMenu = menuBar_->addMenu("&Actions");
  actionsMenu->setObjectName("Actions1");
  actionsEntry_ = actionsMenu->menuAction();
  actionsEntry_->setEnabled(false);
  connect(actionsMenu, &QMenu::aboutToShow, this, &TMainMenus::Actions1Popup);
  connect(actionsMenu, &QMenu::aboutToHide, this, [this] {
    // After the chosen entry has run (the menu hides before it triggers).
    QMetaObject::invokeMethod(this, &TMainMenus::Actions1CloseUp, Qt::QueuedConnection);
  });
  BuildHelp();
  CreateLogoImage(*menuBar_);
}

// Looks through the whole window by object name, so the names given in the Build methods are keys:
// renaming one there breaks its lookups here. Null when there is no such menu.
QMenu* TMainMenus::Menu(const std::string& name) const {
  return form_.findChild<QMenu*>(QString::fromStdString(name));
}

// Makes an entry from the bar item of that name: caption and shortcut come from the item table, or
// the name itself serves as caption when the table has none. The menu owns the action; the object
// name set here is what Connect and the pop-up handlers search for.
QAction* TMainMenus::Entry(QMenu& menu, const char* name) {
  const TBarItem* item = FindBarItem(name);
  auto* action = new QAction(QString::fromStdString(item ? item->caption : name), &menu);
  action->setObjectName(name);
  if (item && !item->shortcut.empty()) {
    action->setShortcut(QKeySequence(QString::fromStdString(item->shortcut)));
    action->setShortcutContext(Qt::WindowShortcut);
  }
  menu.addAction(action);
  // The menu bar's shortcuts work while its menus are closed.
  form_.addAction(action);
  // The same action is then reached through the bars under this name, so state set on it shows
  // wherever it is used.
  bars_.RegisterCommand(name, action);
  return action;
}

// Unlike Entry, registers no command: a submenu can be found only by its object name.
QMenu* TMainMenus::SubMenu(QMenu& menu, const char* name) {
  const TBarItem* item = FindBarItem(name);
  QMenu* sub = menu.addMenu(QString::fromStdString(item ? item->caption : name));
  sub->setObjectName(name);
  return sub;
}

// Entry must have made the action before this is called; for an unknown name nothing is connected
// and nothing is reported.
void TMainMenus::Connect(const char* name, void (TMainMenus::*handler)()) {
  if (QAction* action = form_.findChild<QAction*>(name)) connect(action, &QAction::triggered, this, handler);
}

// Mixes entries of its own with actions taken from the bars. The latter are shared, so their text
// and enabled state follow whoever owns the command.
void TMainMenus::BuildFile() {
  QMenu* file = menuBar_->addMenu("&File");
  file->setObjectName("File1");
  file->addAction(bars_.Command("SaveSearch1"));
  file->addAction(bars_.Command("SaveSearchAsButton"));
  QMenu* fileNew = SubMenu(*file, "FileNewButton");
  QAction* newHolder = Entry(*fileNew, "NewHolderButton");
  // Wired to the plain handler at first; ShowHolder swaps this for a command of the item menu
  // while the menu is open, and RestoreHolder puts it back.
  connect(newHolder, &QAction::triggered, this, &TMainMenus::NewHolderButtonClick);
  connect(fileNew, &QMenu::aboutToShow, this, &TMainMenus::FileNewButtonPopup);
  connect(fileNew, &QMenu::aboutToHide, this, [this] {
    // After the chosen entry has run (the menu hides before it triggers).
    QMetaObject::invokeMethod(this, [this] { RestoreHolder("NewHolderButton"); }, Qt::QueuedConnection);
  });
  QMenu* open = SubMenu(*file, "FileOpenSubButton");
  QAction* selected = Entry(*open, "OpenSelectedItemsButton");
  open->addAction(bars_.Command("OpenSearchButton"));
  // The selection is read at each opening. A list pane of another type, or none, leaves the entry
  // greyed.
  connect(open, &QMenu::aboutToShow, this, [this, selected] {
    auto* pane = dynamic_cast<TListPane*>(form_.ListPane());
    selected->setEnabled(pane && pane->State().SelectedCount() > 0);
  });
  connect(selected, &QAction::triggered, this, [this] {
    // Passes the click on to the window's open command, which is looked up and tested at the
    // click, since its state can differ from this entry's.
    if (QAction* open = bars_.Command("OpenFileButton"); open && open->isEnabled()) open->trigger();
  });
  file->addSeparator();
  Entry(*file, "ExportButton");
  Connect("ExportButton", &TMainMenus::ExportButtonClick);
  file->addSeparator();
  file->addAction(bars_.Command("FileFolderSubMenu"));
  file->addSeparator();
  Entry(*file, "Exit1");
  Connect("Exit1", &TMainMenus::Exit1Click);
  // The hook is read inside the lambda, so one set after the window was made still takes part.
  connect(file, &QMenu::aboutToShow, this, [this, file] {
    if (SearchesHook().filePopup) SearchesHook().filePopup(form_, *file);
  });
}

// The entries hidden here are registered as commands all the same. Each Entry call comes before
// the Connect of its name, which would otherwise find nothing.
void TMainMenus::BuildEdit() {
  QMenu* edit = menuBar_->addMenu("&Edit");
  edit->setObjectName("Edit1");
  Entry(*edit, "EditUndoButton")->setVisible(false);
  edit->addSeparator();
  Entry(*edit, "CutButton");
  Entry(*edit, "CopyButton");
  Entry(*edit, "PasteButton");
  Entry(*edit, "dxBarButton5")->setVisible(false);
  edit->addSeparator();
  QAction* clear = Entry(*edit, "ClearButton");
  connect(clear, &QAction::triggered, this, [this] { form_.Activation().ClearButtonClick(); });
  Entry(*edit, "SelectAllButton");
  edit->addSeparator();
  Entry(*edit, "DeleteHolderButton");
  edit->addSeparator();
  Entry(*edit, "dxBarButton9")->setVisible(false);
  Connect("CutButton", &TMainMenus::CutButtonClick);
  Connect("CopyButton", &TMainMenus::CopyButtonClick);
  Connect("PasteButton", &TMainMenus::PasteButtonClick);
  Connect("SelectAllButton", &TMainMenus::SelectAllButtonClick);
  connect(edit, &QMenu::aboutToShow, this, &TMainMenus::Edit1Popup);
  connect(edit, &QMenu::aboutToHide, this, [this] {
    // The entries' shortcuts act again once the menu has done its work.
    QMetaObject::invokeMethod(this, &TMainMenus::Edit1CloseUp, Qt::QueuedConnection);
  });
}

// The panel itself counts as inside. False when nothing has the focus or the panel is null.
bool TMainMenus::FocusInside(QWidget* panel) const {
  QWidget* focus = QApplication::focusWidget();
  return focus && panel && (focus == panel || panel->isAncestorOf(focus));
}

// Cut and Paste need a focused line edit; Copy and Select All also work in the list, and in the
// preview when it shows a document. Disabling an action stops its shortcut too, so this state must
// last only while the menu is open; Edit1CloseUp ends it.
void TMainMenus::Edit1Popup() {
  const bool edit = FocusedLineEdit() != nullptr;
  const bool copy = edit || FocusInside(form_.ListPanePanel()) ||
                    (FocusInside(form_.ViewPanePanel()) && PreviewHasDocument(form_.ViewPanePanel()));
  auto set = [this](const char* name, bool on) {
    if (QAction* action = form_.findChild<QAction*>(name)) action->setEnabled(on);
  };
  set("CutButton", edit);
  set("PasteButton", edit);
  set("CopyButton", copy);
  set("SelectAllButton", copy);
  // The empty replacement keeps the text of the found command.
  ShowHolder("DeleteHolderButton", "Delete", "");
}

// Enables the four entries whatever the focus is now. That does no harm, because their handlers
// look at the focus again and do nothing where it does not fit.
void TMainMenus::Edit1CloseUp() {
  for (const char* name : {"CutButton", "PasteButton", "CopyButton", "SelectAllButton"}) {
    if (QAction* action = form_.findChild<QAction*>(name)) action->setEnabled(true);
  }
  RestoreHolder("DeleteHolderButton");
}

// Lends the entry "holder" to a command of the item menu: the link of the Actions toolbar whose
// caption, without '&', equals "caption". A link shown as "&Delete" matches "Delete". The entry
// then takes over the command's enabled state, and its text unless a replacement is given.
void TMainMenus::ShowHolder(const char* holder, const char* caption, const std::string& replacement) {
  QAction* action = form_.findChild<QAction*>(holder);
  if (!action) return;
  const TBar* bar = bars_.Model().FindBar(kActionsToolbar);
  std::string item;
  if (bar) {
    // The loop does not stop at a match, so with two links of the same caption the last one is
    // used.
    for (const TBarLink& link : bar->links) {
      if (QString::fromStdString(TBarModel::LinkCaption(link)).remove('&') == caption) item = link.item;
    }
  }
  // Remembers what the entry stands for. RestoreHolder reads it to tell whether the handler was
  // swapped; empty means that the wiring was left as it was.
  action->setProperty("holderItem", QString::fromStdString(item));
  if (item.empty()) {
    action->setVisible(false);
    return;
  }
  QAction* command = bars_.Command(item);
  action->setText(replacement.empty() ? command->text() : QString::fromStdString(replacement));
  action->setEnabled(command->isEnabled());
  action->setVisible(true);
  // Removes every receiver of the click, both the entry's own handler and the command of an
  // earlier opening. Without this, one click would run several commands.
  disconnect(action, &QAction::triggered, nullptr, nullptr);
  // The command is the connection's context object, so the connection ends with it and the
  // captured pointer is not used after its destruction. Its enabled state is tested again at the
  // click.
  connect(action, &QAction::triggered, command, [command] {
    if (command->isEnabled()) command->trigger();
  });
}

// Must run after the chosen entry has triggered: it takes away the connection made by ShowHolder,
// and run earlier the click would go to NewHolderButtonClick instead.
void TMainMenus::RestoreHolder(const char* holder) {
  QAction* action = form_.findChild<QAction*>(holder);
  const TBarItem* item = FindBarItem(holder);
  if (!action || !item) return;
  action->setText(QString::fromStdString(item->caption));
  action->setVisible(true);
  action->setEnabled(true);
  // "New..." is its own command again (its Ctrl+N).
  if (std::string(holder) != "NewHolderButton" || action->property("holderItem").toString().isEmpty()) return;
  action->setProperty("holderItem", QString());
  disconnect(action, &QAction::triggered, nullptr, nullptr);
  // Connected only after the disconnect above, so that the borrowed command and this handler never
  // both run.
  connect(action, &QAction::triggered, this, &TMainMenus::NewHolderButtonClick);
}

// Fills the menu afresh at each opening from the kActionsMenu bar, which is a working copy of the
// current item menu, actionsBar_.
void TMainMenus::Actions1Popup() {
  QMenu* menu = Menu("Actions1");
  if (!menu) return;
  // While an administrator is customizing, the working copy may hold changes not yet written back;
  // copying the item menu over it now would lose them.
  if (!(AdminModeOn() && bars_.Customizing()) && bars_.ActionsToolbar() && !actionsBar_.empty())
    bars_.Model().CopyBarLinks(actionsBar_, kActionsMenu);
  bars_.FillMenu(*menu, kActionsMenu, TLinkSource::kMenu);
}

void TMainMenus::Actions1CloseUp() {
  // An administrator's changes to the Actions menu go into the item menu.
  if (AdminModeOn() && bars_.ActionsToolbar() && !actionsBar_.empty())
    bars_.Model().CopyBarLinks(kActionsMenu, actionsBar_);
  // The links are emptied later, in the idle pass. They must not be cleared before the copy above,
  // which would then write an empty menu into the item menu.
  clearActionsMenu_ = true;
}

// Empties the working copy once after a close and refills the menu from it. A menu that has been
// opened again meanwhile is not refilled under the user. Returns true only in the pass that did
// the clearing, false when there was nothing to do.
bool TMainMenus::IdleClearActionsMenu() {
  if (!clearActionsMenu_) return false;
  clearActionsMenu_ = false;
  // FillMenu below reads these links, so they have to be cleared first.
  if (TBar* bar = bars_.Model().FindBar(kActionsMenu)) bar->links.clear();
  if (QMenu* menu = Menu("Actions1"); menu && !menu->isVisible()) bars_.FillMenu(*menu, kActionsMenu, TLinkSource::kMenu);
  return true;
}

void TMainMenus::CustomizeBarsButtonClick() {
  std::vector<TCustomizedBar> more;
  const bool menu = bars_.ActionsToolbar() && !actionsBar_.empty();
  if (menu) {
    // The Actions menu as it would open, edited in the dialog like an open
    // menu, and closed after it.
    bars_.Model().CopyBarLinks(actionsBar_, kActionsMenu);
    more.push_back({kActionsMenu, [this] {
                      // Reset in the dialog: the item menu goes back first, then the working copy
                      // is taken from it again. In the other order the dialog would go on showing
                      // the old links.
                      bars_.Model().ResetBar(actionsBar_);
                      bars_.Model().CopyBarLinks(actionsBar_, kActionsMenu);
                    }});
  }
  bars_.CustomizeBarsButtonClick(more);
  // Treated like a closing Actions menu: in administrator mode the edited copy is written back,
  // and the clearing is left to the idle pass.
  if (menu) Actions1CloseUp();
}

void TMainMenus::FileNewButtonPopup() {
  // The first word of the toolbar's name, up to the first space, or the whole name when it has
  // none. A name like "Sample Toolbar" would give "New Sample Item".
  const std::string word = std::string(kActionsToolbar).substr(0, std::string(kActionsToolbar).find(' '));
  ShowHolder("NewHolderButton", "New", "New " + word + " Item");
}

// Runs when "New" is not lent to an item command. The row's kind is asked only on the tab of all
// kinds: there, a first selected row of kind 6 starts a contact, while with no selection rowKind
// stays -1 and the tab's own id decides. Kinds other than 2 and 6 do nothing.
void TMainMenus::NewHolderButtonClick() {
  const TabInfoPtr tab = CurrentTabInfo(form_.InterfaceIndex());
  if (!tab) return;
  const bool all = tab->DatabaseId == kAllDatabaseIdValue;
  int32_t rowKind = -1;
  if (auto* pane = dynamic_cast<TListPane*>(form_.ListPane()); pane && all) {
    if (const int32_t item = pane->State().FirstSelectedItem(); item >= 0) rowKind = ItemKindOfRow(item);
  }
  switch (NewItemKind(tab->TabId, all, rowKind)) {
    case 2: NewEmailClick(); break;
    case 6: NewContactClick(form_); break;
    default: break;
  }
}

// The focus is looked up again at the click, because the shortcut also gets here without the menu
// having been opened.
void TMainMenus::CutButtonClick() {
  if (QLineEdit* edit = FocusedLineEdit()) edit->cut();
}

void TMainMenus::PasteButtonClick() {
  if (QLineEdit* edit = FocusedLineEdit()) edit->paste();
}

// The first place that holds the focus wins: line edit, list, preview. Edit1Popup enables the
// entry by the same three places, so a change here belongs there too.
void TMainMenus::CopyButtonClick() {
  if (QLineEdit* edit = FocusedLineEdit()) {
    edit->copy();
  } else if (FocusInside(form_.ListPanePanel())) {
    if (auto* pane = dynamic_cast<TListPane*>(form_.ListPane())) {
      // Override cursors are stacked by Qt, so each one set needs its restore; otherwise the wait
      // cursor would stay for the whole program.
      QApplication::setOverrideCursor(Qt::WaitCursor);
      pane->CopyOut(kCopyClipboard);
      QApplication::restoreOverrideCursor();
    }
  } else if (FocusInside(form_.ViewPanePanel())) {
    PreviewCommand(form_.ViewPanePanel(), false);
  }
}

// Chooses its target in the same order as CopyButtonClick.
void TMainMenus::SelectAllButtonClick() {
  if (QLineEdit* edit = FocusedLineEdit()) {
    edit->selectAll();
  } else if (FocusInside(form_.ListPanePanel())) {
    if (auto* pane = dynamic_cast<TListPane*>(form_.ListPane())) {
      pane->State().SelectAll();
      // The selection is changed in the pane's state, so a repaint is asked for here.
      pane->update();
    }
  } else if (FocusInside(form_.ViewPanePanel())) {
    PreviewCommand(form_.ViewPanePanel(), true);
  }
}

// Gives the export dialog a description of the list: its rows, its columns and a way to read cell
// texts. Does nothing without a current tab or a list pane.
void TMainMenus::ExportButtonClick() {
  const TabInfoPtr tab = CurrentTabInfo(form_.InterfaceIndex());
  auto* pane = dynamic_cast<TListPane*>(form_.ListPane());
  if (!tab || !pane) return;
  // The rows as the list shows them, read inside the window's result access.
  TListPaneExportWalk walk(pane->State());
  TExportSource source;
  source.items = &walk;
  // Captures "walk" by reference, which holds because the dialog is modal and ends before this
  // method returns. Without a link to the window, "body" is not run at all.
  source.resultAccess = [this, &walk](const std::function<void()>& body) {
    TMainFormLink* link = MainFormLink(form_.InterfaceIndex());
    if (!link) return;
    link->WithSearchResults([&](IItemList* results) {
      // The walk has the results only while "body" runs inside WithSearchResults; setting null
      // afterwards keeps it from using them outside that access.
      walk.SetResults(results);
      body();
      walk.SetResults(nullptr);
    });
  };
  // A column is visible where its header shows, at the header's place.
  const std::vector<int32_t> shown = ShownColumnsInPanelOrder(*tab);
  // With four columns and shown = {2, 0}: column 2 is visible at place 0, column 0 at place 1, and
  // columns 1 and 3 are not visible. Those also get place 0, so panelPos means something only
  // together with "visible".
  for (size_t i = 0; i < tab->Columns.size(); ++i) {
    TExportColumn column;
    column.caption = tab->Columns[i].Caption;
    column.kind = tab->Columns[i].Kind;
    const auto place = std::find(shown.begin(), shown.end(), static_cast<int32_t>(i));
    column.visible = place != shown.end();
    column.panelPos = static_cast<int>(column.visible ? place - shown.begin() : 0);
    source.columns.push_back(std::move(column));
  }
  source.fieldText = [tab](int32_t item, int column) { return GetItemColumnText(*tab, column, item); };
  // Declared after "walk" and therefore destroyed before it, as the dialog's source points to it.
  // "source" has been moved from and must not be used below.
  TExportXlsForm dialog(form_.InterfaceIndex(), std::move(source), &form_);
  TDialogForm modal(&dialog);
  ShowModalTracked(modal, mrCancel);
}

// The switch is off just for this close(), so that it is not taken for a minimize. It is set on
// again because a window can refuse to close and live on.
void TMainMenus::Exit1Click() {
  form_.SetMinimizeOnClose(false);
  form_.close();
  form_.SetMinimizeOnClose(true);
}

// Handlers that act on the window's real state do not rely on the entry's check mark, which
// clicking has already flipped; View1Popup sets the marks right at the next opening.
void TMainMenus::BuildView() {
  QMenu* view = menuBar_->addMenu("&View");
  view->setObjectName("View1");
  // The searches pane's own command (it keeps the pane's width) when the
  // window has the pane, else a plain switch.
  if (QAction* pane = bars_.Command("SearchesPaneVisibleMenu"); pane && !bars_.IsPlaceholder("SearchesPaneVisibleMenu")) {
    view->addAction(pane);
  } else {
    QAction* searchesPane = Entry(*view, "SearchesPaneVisibleMenu");
    searchesPane->setCheckable(true);
    connect(searchesPane, &QAction::triggered, this, [this](bool on) { form_.SearchesPanel()->setVisible(on); });
  }
  QAction* results = Entry(*view, "SearchResults1");
  results->setCheckable(true);
  connect(results, &QAction::triggered, this, [this] {
    const TPaneLayoutState& layout = form_.PaneLayout();
    // With only the list shown, hiding it would leave neither list nor preview, so the click does
    // nothing. Otherwise a visible list gives way to the preview alone, and a hidden one returns
    // with previousLayout.
    if (layout.layout == kListOnly) return;
    form_.ToggleSplitDirection(form_.ListPanePanel()->isVisible() ? kPreviewOnly : layout.previousLayout);
  });
  QAction* refine = Entry(*view, "RefineSearchButton");
  refine->setCheckable(true);
  // Only leaves a request in refinePending. The check mark comes from refineOn when the menu next
  // opens.
  connect(refine, &QAction::triggered, this, [this] { form_.Activation().refinePending = true; });
  QMenu* preview = SubMenu(*view, "dxBarSubItem4");
  // An action group is exclusive by default, so checking one of the three entries unchecks the
  // others. The submenu owns the group.
  auto* group = new QActionGroup(preview);
  for (const char* name : {"Right1", "Bottom1", "ViewPaneOffButton"}) group->addAction(Entry(*preview, name))->setCheckable(true);
  connect(form_.findChild<QAction*>("Right1"), &QAction::triggered, this, [this] {
    // The same SetClickState(2) serves here for a collapsed preview and at "ViewPaneOffButton" for
    // an open one, so previewCollapsed has to be tested first.
    if (form_.PaneLayout().previewCollapsed) form_.Splitter1()->SetClickState(2);
    if (form_.PaneLayout().layout != kPreviewRight) form_.ToggleSplitDirection(kPreviewRight);
  });
  connect(form_.findChild<QAction*>("Bottom1"), &QAction::triggered, this, [this] {
    if (form_.PaneLayout().previewCollapsed) form_.Splitter1()->SetClickState(2);
    if (form_.PaneLayout().layout != kPreviewBelow) form_.ToggleSplitDirection(kPreviewBelow);
  });
  connect(form_.findChild<QAction*>("ViewPaneOffButton"), &QAction::triggered, this, [this] {
    // Left alone when there is no preview in the layout or it is already collapsed; a second call
    // could open it again.
    if (form_.PaneLayout().layout != kListOnly && !form_.PaneLayout().previewCollapsed)
      form_.Splitter1()->SetClickState(2);
  });
  QMenu* toolbars = SubMenu(*view, "ToolbarsSubItem");
  Entry(*toolbars, "SearchBarButton")->setVisible(false);
  QAction* favoritesBar = Entry(*toolbars, "FavoritesBarButton");
  favoritesBar->setCheckable(true);
  connect(favoritesBar, &QAction::triggered, this, [this](bool on) {
    if (QToolBar* bar = form_.findChild<QToolBar*>("Favorites Toolbar")) bar->setVisible(on);
  });
  QAction* actionsBar = Entry(*toolbars, "ActionsBarButton");
  actionsBar->setCheckable(true);
  connect(actionsBar, &QAction::triggered, this, [this](bool on) {
    if (QToolBar* bar = bars_.ActionsToolbar()) bar->setVisible(on);
  });
  toolbars->addSeparator();
  QAction* customize = Entry(*toolbars, "CustomizeBarsButton");
  connect(customize, &QAction::triggered, this, &TMainMenus::CustomizeBarsButtonClick);
  QAction* lock = Entry(*toolbars, "LockToolbarsButton");
  lock->setCheckable(true);
  connect(lock, &QAction::triggered, this, [this] { bars_.SetToolbarsLocked(!bars_.ToolbarsLocked()); });
  connect(toolbars, &QMenu::aboutToShow, this, &TMainMenus::ToolbarsSubItemPopup);
  view->addSeparator();
  QAction* status = Entry(*view, "ToggleStatusVisibility");
  status->setCheckable(true);
  connect(status, &QAction::triggered, this, [this](bool on) { form_.statusBar()->setVisible(on); });
  connect(view, &QMenu::aboutToShow, this, &TMainMenus::View1Popup);
}

// setChecked() does not emit triggered(), so correcting the marks here runs none of the handlers
// connected in BuildView.
void TMainMenus::View1Popup() {
  const TPaneLayoutState& layout = form_.PaneLayout();
  auto check = [this](const char* name, bool on) {
    if (QAction* action = form_.findChild<QAction*>(name)) action->setChecked(on);
  };
  check("ToggleStatusVisibility", form_.statusBar()->isVisible());
  // A pane dragged down to a width of 0 or 1 still counts as visible for Qt, but is shown as off
  // here.
  check("SearchesPaneVisibleMenu", form_.SearchesPanel()->isVisible() && form_.SearchesPanel()->width() > 1);
  check("SearchResults1", form_.ListPanePanel()->isVisible());
  check("RefineSearchButton", form_.Activation().refineOn);
  // The three conditions exclude each other: right layout with the preview collapsed marks only
  // "ViewPaneOffButton", the same layout with it open marks only "Right1". A list-only layout that
  // is not collapsed marks none.
  check("ViewPaneOffButton", layout.previewCollapsed);
  check("Right1", layout.layout == kPreviewRight && !layout.previewCollapsed);
  check("Bottom1", layout.layout == kPreviewBelow && !layout.previewCollapsed);
}

void TMainMenus::ToolbarsSubItemPopup() {
  auto check = [this](const char* name, bool on) {
    if (QAction* action = form_.findChild<QAction*>(name)) action->setChecked(on);
  };
  // The favourites bar exists unless the settings or the edition leave it out.
  const QToolBar* favoritesBar = form_.findChild<QToolBar*>("Favorites Toolbar");
  if (QAction* favorites = form_.findChild<QAction*>("FavoritesBarButton")) favorites->setEnabled(favoritesBar != nullptr);
  // isHidden() asks whether the bar itself was hidden, so a hidden parent does not clear the mark.
  // A null bar gives unchecked.
  check("FavoritesBarButton", favoritesBar && !favoritesBar->isHidden());
  check("LockToolbarsButton", bars_.ToolbarsLocked());
  check("ActionsBarButton", bars_.ActionsToolbar() && !bars_.ActionsToolbar()->isHidden());
  if (QAction* customize = form_.findChild<QAction*>("CustomizeBarsButton")) customize->setEnabled(AdminModeOn());
}

void TMainMenus::BuildTools() {
  QMenu* tools = menuBar_->addMenu("&Tools");
  tools->setObjectName("Tools1");
  QAction* highlight = Entry(*tools, "HighlightResultsButton");
  highlight->setCheckable(true);
  connect(highlight, &QAction::triggered, this, [this] {
    {
      // The inner block lets go of the conduit before the panes are repainted and the preview is
      // updated, so the new value is set and the conduit released by then.
      const auto conduit = GetScannerVarConduit(true);
      conduit->SetHighlightRes(!conduit->GetHighlightRes());
    }
    form_.ListPane()->update();
    form_.ViewPanePanel()->update();
    if (TPreviewUpdate* preview = form_.Preview()) preview->UpdateRightPane(true);
  });
  tools->addSeparator();
  Entry(*tools, "LayoutButton");
  Connect("LayoutButton", &TMainMenus::LayoutButtonClick);
  Entry(*tools, "LanguageMenuItem")->setVisible(false);
  tools->addSeparator();
  tools->addAction(bars_.Command("AddServerButton"));
  QAction* options = Entry(*tools, "Options1");
  connect(options, &QAction::triggered, this, [this] {
    // An empty std::function would throw when called, so an opener that was not supplied makes the
    // entry do nothing.
    if (actions_.showOptions) actions_.showOptions(0, false);
  });
  connect(tools, &QMenu::aboutToShow, this, &TMainMenus::Tools1Popup);
}

void TMainMenus::Tools1Popup() {
  if (QAction* highlight = form_.findChild<QAction*>("HighlightResultsButton"))
    highlight->setChecked(GetScannerVarConduit(false)->GetHighlightRes());
  TAdminIni* ini = StateIni();
  // Hidden when there are no settings or the value is absent, as the default is false. Read at
  // each opening, so a changed setting shows without a restart.
  bars_.Command("AddServerButton")->setVisible(ini && ini->ReadBool("General", "SupportServerSearches", false));
}

// The chooser is modal, so the save below comes after the user has finished with it.
void TMainMenus::LayoutButtonClick() {
  TColumnChooserForm chooser(&form_);
  chooser.Execute(form_.InterfaceIndex());
  // The layout is stored with the current search by the saved-search code.
  if (QAction* save = bars_.Command("SaveSearch1"); save && !bars_.IsPlaceholder("SaveSearch1")) save->trigger();
}

void TMainMenus::BuildHelp() {
  QMenu* help = menuBar_->addMenu("&Help");
  help->setObjectName("Help1");
  Entry(*help, "HelpMenuItem");
  Connect("HelpMenuItem", &TMainMenus::HelpMenuItemClick);
  help->addSeparator();
  const struct {
    const char* name;
    int kind;
  } contacts[] = {{"ReportABugMenuItem", 2000}, {"EmailCustomerServiceMenuItem", 1000}};
  for (const auto& contact : contacts) {
    // The kind is copied into the lambda; "contact" is a reference to a local array that is gone
    // by the time of a click.
    connect(Entry(*help, contact.name), &QAction::triggered, this, [kind = contact.kind] {
      CountClick(kClickSuggest);
      BuildContactUsUrl(kind, true);
    });
  }
  connect(Entry(*help, "PostinOndoForumsMenuItem"), &QAction::triggered, this, [] {
    // The edition is asked at the click, not when the menu is built.
    OpenUrlInDefaultBrowser(Edition() == kEditionPortal ? PortalHelpUrl() : MakerForumUrl());
  });
  help->addSeparator();
  connect(Entry(*help, "SuggestAFeatureMenuItem"), &QAction::triggered, this, [] {
    CountClick(kClickSuggest);
    BuildContactUsUrl(3000, true);
  });
  connect(Entry(*help, "TellAFriendMenuItem"), &QAction::triggered, this, [] {
    CountClick(kClickTellFriend);
    OpenUrlInDefaultBrowser(MakerWebHost() + "/tell_friends/");
  });
  help->addSeparator();
  Entry(*help, "ReleaseNotesButton");
  Connect("ReleaseNotesButton", &TMainMenus::ReleaseNotesButtonClick);
  help->addSeparator();
  // The desk band of another desktop has no counterpart here.
  Entry(*help, "OndoDeskbar1")->setVisible(false);
  help->addSeparator();
  Entry(*help, "AboutOndoButton");
  Connect("AboutOndoButton", &TMainMenus::AboutOndoButtonClick);
  connect(help, &QMenu::aboutToShow, this, &TMainMenus::Help1Popup);
}

// Adapts the menu to the edition at each opening. The portal edition hides five entries and turns
// the forum entry into one for feedback, in line with the other address BuildHelp opens for it.
void TMainMenus::Help1Popup() {
  const bool portal = Edition() == kEditionPortal;
  for (const char* name : {"ReportABugMenuItem", "EmailCustomerServiceMenuItem", "SuggestAFeatureMenuItem",
                           "TellAFriendMenuItem", "ReleaseNotesButton"}) {
    if (QAction* action = form_.findChild<QAction*>(name)) action->setVisible(!portal);
  }
  if (portal) {
    if (QAction* forums = form_.findChild<QAction*>("PostinOndoForumsMenuItem"))
      forums->setText(QString::fromStdString(Translations().Has("SEND_FEEDBACK") ? Translate("SEND_FEEDBACK")
                                                                                  : "&Send Feedback"));
  }
  if (QAction* about = form_.findChild<QAction*>("AboutOndoButton"))
    about->setText(QString::fromStdString(ReplaceProductWord("&About Ondo")));
}

void TMainMenus::HelpMenuItemClick() {
  CountClick(kClickHelp);
  const std::string file = HelpFileToOpen(platform::ProgramFolder());
  OpenWithAssociatedApp(file);
}

// "page" is the path of a prepared file, which must be written before the call. Returns when the
// dialog is closed.
void TMainMenus::ShowPage(const std::string& caption, const std::string& page) {
  THelpAboutForm dialog(caption, "", page, &form_);
  TDialogForm modal(&dialog);
  ShowModalTracked(modal, mrOk);
}

void TMainMenus::ReleaseNotesButtonClick() {
  const fs::path program(platform::ProgramFolder());
  const fs::path target = fs::path(Identity().dataFolder) / "usewhatsnew.html";
  // The page shipped in the program folder is the source; the copy with the version text goes to
  // the data folder, so the program folder needs no write access. It is made again at each click.
  PreparePage((program / "whatsnew.html").string(), target.string(), VersionText());
  QAction* entry = form_.findChild<QAction*>("ReleaseNotesButton");
  // The title follows the entry's present text, translated or not, without its '&'.
  ShowPage(entry ? PlainCaption(entry) : "Release Notes", target.string());
}

void TMainMenus::AboutOndoButtonClick() {
  const fs::path program(platform::ProgramFolder());
  const fs::path data(Identity().dataFolder);
  if (!fs::exists(program / "about.html")) return;
  const fs::path about = data / "useabout.html";
  PreparePage((program / "about.html").string(), about.string(), VersionText());
  std::ifstream in(about, std::ios::binary);
  // The extra parentheses around the first iterator are needed: without them the line would
  // declare a function. The binary mode keeps the line ends as they are.
  std::string page((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Closed before the file is replaced, as an open file cannot be replaced on every platform.
  in.close();
  // The file is written again only when ReplaceContactLinks reports true; otherwise the copy from
  // PreparePage stays as it is.
  if (ReplaceContactLinks(page, MakerWebHost(), [](int kind) { return BuildContactUsUrl(kind, false); }))
    ReplaceFileAtomically(about.string(), page, nullptr);
  // Both help pages are written beside the About page before it is shown, because ShowPage does
  // not return until the dialog is closed.
  PreparePage((program / "help.html").string(), (data / "help.html").string(), VersionText());
  PreparePage((program / "emailhelp.html").string(), (data / "emailhelp.html").string(), VersionText());
  QAction* entry = form_.findChild<QAction*>("AboutOndoButton");
  ShowPage(entry ? PlainCaption(entry) : "About Ondo", about.string());
}

}  // namespace ondo
