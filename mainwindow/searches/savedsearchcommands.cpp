/*
 * Builds the saved-search commands of the main window as named actions, hangs them in the menu
 * bar, the trees' popup and the Searches menu, and carries them out. One action serves several
 * menus, so its visibility, enabling and caption are worked out again as a menu is about to show.
 * Commands find their target through the single selection of the saved tree or the favourites
 * tree, or through the pressed favourites button, and many ask the saved tree first. Changes to
 * favourites go through the favourites object, which calls back here to refresh the add and remove
 * commands. The Searches menu is filled from the saved tree when it opens and emptied again during
 * idle time.
 */
#include "mainwindow/searches/savedsearchcommands.h"

#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QComboBox>
#include <QFileDialog>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <exception>
#include <filesystem>

#include "core/logs/usagelog.h"
#include "core/messages.h"
#include "core/settings/adminini.h"
#include "core/settings/buildidentity.h"
#include "core/startmodes.h"
#include "core/text/asciitext.h"
#include "core/text/strings.h"
#include "core/text/translations.h"
#include "core/widgets/windowhelpers.h"
#include "mainwindow/window/clickcounters.h"
#include "mainwindow/searches/favorites.h"
#include "mainwindow/window/mainform.h"
#include "mainwindow/searchbar/searchactivation.h"
#include "mainwindow/searchbar/searchbar.h"
#include "mainwindow/searchbar/searchcombo.h"
#include "mainwindow/searches/searchespane.h"
#include "panes/dialogs/addserverdlg.h"
#include "panes/options/adminoptions.h"
#include "panes/dialogs/savesearchasform.h"
#include "panes/searches/searchestreeview.h"
#include "panes/searches/searchtreemodel.h"
#include "platform/filemanager.h"
#include "platform/messagebox.h"
#include "search/hotkeys/hotkeys.h"
#include "search/hotkeys/programhotkeys.h"
#include "search/saved/savedsearch.h"
#include "search/tree/searchnodedata.h"
#include "search/tree/searchnodevalues.h"
#include "search/saved/searchscreen.h"
#include "search/saved/searchselection.h"
#include "search/saved/searchstatefile.h"
#include "search/tree/searchtree.h"
#include "search/tree/searchtreecheck.h"
#include "search/tree/searchtrees.h"
#include "search/saved/searchwindow.h"
#include "search/client/serverfolders.h"
#include "search/tree/treemanager.h"
#include "store/tabs/tabtable.h"

namespace ondo {

namespace {

namespace fs = std::filesystem;

constexpr const char* kNodeDataProperty = "ondoNodeData";

// The English text is the fallback for a translation table that lacks the id, so a caller gets
// readable text either way.
std::string TextOf(const std::string& id, const std::string& english) {
  return Translations().Has(id) ? Translate(id) : english;
}

void ErrorBox(const std::string& text) {
  ShowMessageBox(0, text, "Error", platform::MB_OK | platform::MB_ICONERROR, platform::IDOK);
}

// Agreement is mrYes alone; any other result of the dialog counts as a refusal.
bool AskYesNo(const std::string& text) {
  return ShowMessageDialog(text, TMsgDlgType::Information, mbYes | mbNo, 0, mrNo) == mrYes;
}

// Message texts mark their line breaks with "%s", and nothing is formatted into them:
// "Saved.%sContinue?" becomes two lines. The search resumes one character on, just behind the
// inserted break.
std::string WithLineBreaks(std::string text) {
  for (size_t at = text.find("%s"); at != std::string::npos; at = text.find("%s", at + 1)) text.replace(at, 2, "\n");
  return text;
}

TTreeNode* Selection(TTreeManager* manager) { return manager ? manager->GetSingleSelection() : nullptr; }

bool HasFocus(TSearchesTreeView* view) { return view && view->hasFocus(); }

// Gives two spellings of a folder one form for comparison, without touching the disk:
// "/home/a/../b" and "/home/b/" both become "/HOME/B/". Upper-casing covers ASCII letters, so
// accented letters still have to match exactly.
std::string UpperFolder(const std::string& folder) {
  std::string upper = AsciiUpperText(fs::path(folder).lexically_normal().string());
  if (upper.empty() || upper.back() != '/') upper += '/';
  return upper;
}

// An absent action is passed over, so a state can be applied without first asking whether its
// command exists.
void SetState(QAction* action, const TCommandState& state) {
  if (!action) return;
  action->setVisible(state.visible);
  action->setEnabled(state.enabled);
}

// The Qt modifiers as the hot keys' set.
uint8_t HotKeyModifiers(int qtModifiers) {
  uint8_t set = 0;
  if (qtModifiers & Qt::ShiftModifier) set |= kShiftModifier;
  if (qtModifiers & Qt::AltModifier) set |= kAltModifier;
  if (qtModifiers & Qt::ControlModifier) set |= kCtrlModifier;
  return set;
}

}  // namespace

// Mirrors the tree: folders and server folders become submenus, filled at once by recursion, and
// searches become checkable items. A node of another kind gets no entry. `current` may be null,
// and is read only while the menu is being filled; `chosen` is copied into each item's handler.
void FillSearchesMenu(QMenu* menu, const std::vector<TTreeNode*>& nodes, const TSearchLocator* current,
                      const std::function<void(TSearchNodeData*)>& chosen) {
  MakeMenuScroll(menu);
  for (TTreeNode* node : nodes) {
    // A "&" in a name would be taken for a shortcut mark by the menu, so it is escaped before it
    // becomes a caption.
    const QString caption = QString::fromStdString(EscapeMenuAmpersands(GetNodeDisplayName(node)));
    if (IsFolderNode(node) || IsServerFolderNode(node)) {
      QMenu* sub = menu->addMenu(SearchImageIcon(node->imageIndex), caption);
      if (IsServerFolderNode(node)) {
        QObject::connect(sub, &QMenu::aboutToShow, sub, [node] {
          TTreeManager* saved = SavedSearchesManager();
          // The handler keeps a bare node pointer from the time the menu was filled. The node may
          // have left the tree before the submenu opens, so membership is tested before anything
          // is read through it.
          if (!saved || !saved->Tree().Contains(node)) return;
          // The status is set back to not loaded before the new check starts, except for a server
          // still in its first check, whose status is kept.
          if (GetServerStatus(node) != kServerFirstCheck) SetNodeValue(node, "ServerStatus", kServerNotLoaded);
          ServerFolderService().StartServerCheck(*saved, node);
        });
      }
      FillSearchesMenu(sub, node->Children(), current, chosen);
    } else if (IsSearchNode(node)) {
      QAction* item = menu->addAction(SearchImageIcon(node->imageIndex), caption);
      item->setCheckable(true);
      // An item is ticked when its node is selected in the tree, and also when its locator equals
      // the current search's. The second test covers a current search that was chosen elsewhere,
      // for example by a favourites tab, while the tree has no selection.
      item->setChecked(node->Selected() || (current && node->data && SameSearchLocator(node->data->locator, *current, false)));
      item->setProperty(kNodeDataProperty, QVariant::fromValue<void*>(node->data));
      // The handler holds the node data itself rather than the node, and passes it on unchecked,
      // so `chosen` has to accept null.
      TSearchNodeData* data = node->data;
      QObject::connect(item, &QAction::triggered, item, [chosen, data] { chosen(data); });
    }
  }
}

void ClearSearchesMenu(QMenu* menu) {
  // Submenus go first because each one owns the action that shows it in the menu. With those
  // actions taken out, the second loop meets plain items only and does not delete an action that
  // belongs to a submenu. Deeper submenus are children of these and go with them.
  for (QMenu* sub : menu->findChildren<QMenu*>(Qt::FindDirectChildrenOnly)) {
    menu->removeAction(sub->menuAction());
    sub->deleteLater();
  }
  for (QAction* item : menu->actions()) {
    menu->removeAction(item);
    // Deletion waits for the event loop, so an item or submenu that is still delivering a signal
    // is not destroyed in the middle of it.
    item->deleteLater();
  }
}

// The order matters here: all actions are made first, because the menus below look them up by name
// and would otherwise be handed null.
TSavedSearchCommands::TSavedSearchCommands(TMainForm& form, TSearchesPane& pane, TFavorites& favorites)
    : QObject(&form), form_(form), pane_(pane), favorites_(favorites) {
  QAction* save = MakeAction("SaveSearch1", "&Save Search");
  save->setToolTip("Save the current search to a file");
  save->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
  save->setShortcutContext(Qt::WindowShortcut);
  // Adding the action to the form lets Ctrl+S work anywhere in the window, whether or not a menu
  // holding the command has been opened.
  form_.addAction(save);
  connect(save, &QAction::triggered, this, [this] { SaveSearch1Click(); });
  connect(MakeAction("SaveSearchAsButton", "Save Search &As..."), &QAction::triggered, this,
          [this] { SaveSearchAsButtonClick(); });
  QAction* open = MakeAction("OpenSearchButton", "&Search");
  open->setToolTip("Open an Ondo saved search");
  connect(open, &QAction::triggered, this, [this] { OpenSearchButtonClick(); });
  connect(MakeAction("Delete1", "&Delete"), &QAction::triggered, this, [this] { Delete1Click(); });
  connect(MakeAction("Rename1", "&Rename"), &QAction::triggered, this, [this] { Rename1Click(); });
  connect(MakeAction("NewFolder1", "&New Folder"), &QAction::triggered, this, [this] { NewFolder1Click(); });
  connect(MakeAction("FolderSortButton", "&Alphabetically"), &QAction::triggered, this,
          [this] { FolderSortClick(true); });
  connect(MakeAction("FolderSortReverseButton", "&Reverse Alphabetically"), &QAction::triggered, this,
          [this] { FolderSortClick(false); });
  // The workgroup server edition calls the favourites published searches. The captions differ, but
  // the action names and handlers are the same, so the rest of the code needs no such distinction.
  const bool published = Edition() == kEditionWorkgroupServer;
  connect(MakeAction("AddToFavoritesButton", QString::fromStdString(
                                                 published ? TextOf("ADD_TO_PUBLISHED_SEARCHES", "&Add to Published Searches")
                                                           : "&Add to Favorite Searches")),
          &QAction::triggered, this, [this] { AddToFavoritesButtonClick(); });
  connect(MakeAction("RemoveFromFavoritesButton",
                     QString::fromStdString(published ? TextOf("REMOVE_FROM_PUBLISHED_SEARCHES",
                                                               "Re&move from Published Searches")
                                                      : "Re&move from Favorite Searches")),
          &QAction::triggered, this, [this] { RemoveFromFavoritesButtonClick(); });
  connect(MakeAction("MoveFavoriteUpButton", "Move &Up in List"), &QAction::triggered, this,
          [this] { MoveFavoriteClick(true); });
  connect(MakeAction("MoveFavoriteDownButton", "Move &Down in List"), &QAction::triggered, this,
          [this] { MoveFavoriteClick(false); });
  QAction* permissions = MakeAction("ModifyPermissionButton", "Modify &Permissions");
  permissions->setToolTip("Specify which users can view this search");
  connect(permissions, &QAction::triggered, this, [this] { ModifyPermissionButtonClick(); });
  connect(MakeAction("AddServerButton", "A&dd Server"), &QAction::triggered, this, [this] { AddServerButtonClick(); });
  connect(MakeAction("RemoveServerButton", "Remove Ser&ver"), &QAction::triggered, this,
          [this] { RemoveServerButtonClick(); });
  MakeAction("OpenButton", "&Open");  // does nothing

  // This one submenu hangs both in the tree popup and in the Folder menu, so a state set on its
  // menu action shows in both places.
  sortMenu_ = new QMenu("&Sort", &form_);
  sortMenu_->setObjectName("SortSubItem");
  sortMenu_->addAction(Action("FolderSortButton"));
  sortMenu_->addAction(Action("FolderSortReverseButton"));

  treePopup_ = new QMenu(&form_);
  treePopup_->setObjectName("SearchesTreePopupMenu");
  treePopup_->addAction(Action("OpenButton"));
  treePopup_->addSeparator();
  for (const char* name : {"AddServerButton", "RemoveServerButton"}) treePopup_->addAction(Action(name));
  treePopup_->addSeparator();
  for (const char* name : {"Delete1", "Rename1", "ModifyPermissionButton", "NewFolder1"})
    treePopup_->addAction(Action(name));
  treePopup_->addSeparator();
  for (const char* name : {"MoveFavoriteUpButton", "MoveFavoriteDownButton"}) treePopup_->addAction(Action(name));
  treePopup_->addMenu(sortMenu_);
  treePopup_->addSeparator();
  treePopup_->addAction(Action("AddToFavoritesButton"));
  treePopup_->addSeparator();
  treePopup_->addAction(Action("RemoveFromFavoritesButton"));
  // Captions and states are recomputed at each opening, since the File menu works on the same
  // actions and may have left them with other states.
  connect(treePopup_, &QMenu::aboutToShow, this, [this] {
    CaptionFolderCommands();
    UpdateTreePopupCommands(savedTreePopup_);
  });
  // The menu shows for the tree the mouse is on; that tree has the focus.
  for (TSearchesTreeView* view : {pane_.SearchesTree(), pane_.FavoritesTree()}) {
    if (!view) continue;
    view->SetContextMenu(treePopup_);
    // Notes which tree the popup belongs to. The popup's aboutToShow handler passes this flag on
    // to choose the tree whose selection decides the commands.
    view->Manager().beforeContextMenu = [this, view](TTreeManager&) {
      savedTreePopup_ = view == pane_.SearchesTree();
    };
  }

  folderMenu_ = new QMenu("&Folder", &form_);
  folderMenu_->setObjectName("FileFolderSubMenu");
  for (const char* name : {"Delete1", "Rename1", "NewFolder1"}) folderMenu_->addAction(Action(name));
  folderMenu_->addMenu(sortMenu_);
  folderMenu_->addSeparator();
  folderMenu_->addAction(Action("AddToFavoritesButton"));
  folderMenu_->addAction(Action("RemoveFromFavoritesButton"));
  connect(folderMenu_, &QMenu::aboutToShow, this, [this] { CaptionFolderCommands(); });

  searchesMenu_ = new QMenu("&Searches", &form_);
  searchesMenu_->setObjectName("SearchesMenuButton");
  connect(searchesMenu_, &QMenu::aboutToShow, this, [this] { SearchesMenuButtonPopup(); });
  connect(searchesMenu_, &QMenu::aboutToHide, this, [this] { SearchesMenuButtonCloseUp(); });

  // The Search Toolbar's Save As button.
  if (auto* row = qobject_cast<QBoxLayout*>(form_.SearchToolbarDockControl()->layout())) {
    // The button is added only when the toolbar's layout is a box layout. It takes its text, state
    // and click from the action, and with no focus policy a click on it leaves the keyboard focus
    // where it was, such as in the search box.
    auto* saveAs = new QToolButton(form_.SearchToolbarDockControl());
    saveAs->setObjectName("SaveSearchAsToolButton");
    saveAs->setDefaultAction(Action("SaveSearchAsButton"));
    saveAs->setFocusPolicy(Qt::NoFocus);
    row->addWidget(saveAs);
  }
  // These callbacks let the favourites refresh the commands without knowing the actions. They use
  // this object, so they are to be called only while it exists.
  favorites_.onFavoritesChanged = [this] { UpdateFavoriteCommands(); };
  favorites_.enableSaveSearch = [this](bool on) { Action("SaveSearch1")->setEnabled(on); };
  Action("AddServerButton")->setVisible(StartValues().serverSearchesOn);
}

TSavedSearchCommands::~TSavedSearchCommands() = default;

// The object name is the key by which Action() finds the command later, so it has to be unique
// among this object's direct children.
QAction* TSavedSearchCommands::MakeAction(const char* name, const QString& caption) {
  auto* action = new QAction(caption, this);
  action->setObjectName(name);
  return action;
}

// An unknown name gives null. SetState passes over that, but other callers, such as CurrentStates,
// use the result directly, so a name given there must be one made in the constructor.
QAction* TSavedSearchCommands::Action(const std::string& name) const {
  return findChild<QAction*>(QString::fromStdString(name), Qt::FindDirectChildrenOnly);
}

// Each menu is looked up by object name and built only when absent, so menus the bar already has
// are kept as they are, and a second call adds no duplicates. For an existing menu neither its
// contents nor its aboutToShow handler is set up here.
void TSavedSearchCommands::InstallMenus() {
  QMenuBar* bar = form_.menuBar();
  auto existing = [bar](const char* name) { return bar->findChild<QMenu*>(name); };
  if (!existing("FileMenu")) {
    auto* file = bar->addMenu("&File");
    file->setObjectName("FileMenu");
    auto* openMenu = file->addMenu("&Open");
    openMenu->setObjectName("FileOpenMenu");
    openMenu->addAction(Action("OpenSearchButton"));
    file->addAction(Action("SaveSearch1"));
    file->addAction(Action("SaveSearchAsButton"));
    file->addMenu(folderMenu_);
    connect(file, &QMenu::aboutToShow, this, [this] { File1Popup(); });
  }
  if (!existing("ViewMenu")) {
    auto* view = bar->addMenu("&View");
    view->setObjectName("ViewMenu");
    view->addAction(pane_.PaneAction());
  }
  if (!existing("ToolsMenu")) {
    auto* tools = bar->addMenu("&Tools");
    tools->setObjectName("ToolsMenu");
    tools->addAction(Action("AddServerButton"));
    // The add-server command is the single entry put into this menu, so the whole menu is hidden
    // when server searches are off rather than opening empty.
    tools->menuAction()->setVisible(StartValues().serverSearchesOn);
  }
  if (!bar->actions().contains(searchesMenu_->menuAction())) bar->addMenu(searchesMenu_);
}

void TSavedSearchCommands::UseSearchesMenu(QMenu& menu) {
  // Without this test, passing the menu already in use would delete it and then go on using it.
  if (searchesMenu_ == &menu) return;
  // Deleting the old menu also removes its entry from a menu bar and ends its signal connections,
  // so the two handlers are connected anew to the replacement.
  delete searchesMenu_;
  searchesMenu_ = &menu;
  connect(searchesMenu_, &QMenu::aboutToShow, this, [this] { SearchesMenuButtonPopup(); });
  connect(searchesMenu_, &QMenu::aboutToHide, this, [this] { SearchesMenuButtonCloseUp(); });
}

// --- open, save, save as ---

void TSavedSearchCommands::OpenSearchButtonClick() {
  std::string path;
  // When `chooseFile` is set it supplies the path in place of the dialog; in both cases an empty
  // path means nothing was chosen.
  if (chooseFile) {
    path = chooseFile();
  } else {
    // Each text names its own pattern.
    const QString filter = QString::fromStdString(TextOf("IDS_542", "Saved Searches (*.Ondo)") + ";;" +
                                                  TextOf("IDS_544", "All Files (*.*)"));
    path = QFileDialog::getOpenFileName(&form_, {}, QString::fromStdString(StartValues().savedSearchesFolder), filter)
               .toStdString();
  }
  if (path.empty()) return;
  // Both sides are put in upper case, so the extension is accepted however it is capitalised.
  const std::string extension = AsciiUpperText(fs::path(path).extension().string());
  if (extension.find(AsciiUpperText(kSearchFileExtension)) == std::string::npos) {
    ShowMessageBox(0, "You may only load Ondo Saved Search files.", "Noticec", platform::MB_OK, platform::IDOK);
    return;
  }
  OpenSavedSearchFile(path);
}

// A file from the saved searches folder that has a node in the tree is opened by selecting that
// node, so the tree and the search on screen agree. Other files are loaded directly and recorded
// as an opened file. Returns false, after telling the user, when the state cannot be read, its tab
// is unknown or it cannot be applied.
bool TSavedSearchCommands::OpenSavedSearchFile(const std::string& path) {
  const TSearchLocator locator(NameBeforeFirstDot(path), true, "");
  TTreeManager* saved = SavedSearchesManager();
  const std::string folder = fs::path(path).parent_path().string();
  if (saved && UpperFolder(folder) == UpperFolder(StartValues().savedSearchesFolder) &&
      saved->FindNode(locator, true)) {
    saved->SelectSearch(locator, false, false, {});
    return true;
  }
  // Stays null when the load throws or returns nothing, so both outcomes end in the same message
  // below.
  std::unique_ptr<TSearchState> state;
  try {
    state = LoadSearchStateFile(path);
  } catch (const std::exception& error) {
    // A file that cannot be read changes nothing.
    WriteLogLine(std::string("Saved search ") + path + " not loaded: " + error.what());
  }
  if (!state) {
    ErrorBox(TextOf("IDS_631", "Unable to load the saved search."));
    return false;
  }
  // A saved search names the tab it was made for. It is checked, ignoring case, before the
  // selection is touched, so a search for a tab that is not installed leaves the current one in
  // place.
  bool hasTab = false;
  for (const TabInfoPtr& tab : TabTable(0))
    if (EqualsNoCase(tab->Name, state->TabName)) hasTab = true;
  if (!hasTab) {
    ErrorBox(TextOf("IDS_633", "The saved search you are trying to load has no database.  ") +
             TextOf("IDS_634", "Please re-install the table file for this saved search."));
    return false;
  }
  // The old selection is cleared before the new state is applied, so that the file's search is not
  // taken for the one selected before. A failure to apply comes after this point, when the earlier
  // selection has already gone.
  form_.Activation().ClearSearchSelection();
  CurSearchSelectionInfo().Clear();
  if (!ApplySearchState(*state, nullptr)) {
    ErrorBox(TextOf("IDS_631", "Unable to load the saved search."));
    return false;
  }
  // The file is recorded only once its state is applied. Locator, place and path are then filled
  // in together, before NewSearchLoaded is called, so that code run from there finds a complete
  // selection.
  form_.Activation().SetOpenedFile(path);
  TCurSearchSelectionInfo& selection = CurSearchSelectionInfo();
  selection.SetLocator(locator);
  selection.place = kSelectionOpenedFile;
  selection.path = path;
  SearchWindow().NewSearchLoaded();
  MoveFocusToSearchBox(form_.SearchCombo());
  return true;
}

void TSavedSearchCommands::SaveSearch1Click() {
  TSearchNodeData* data = form_.Activation().GetSelectedSearchNodeData();
  // A search without a saved state has nothing to be saved over, and the command quietly does
  // nothing.
  if (!data || !data->SavedState()) return;
  if (Edition() == kEditionWorkgroupServer && data->inFavorites &&
      !AskYesNo(WithLineBreaks(TextOf("IDS_WGSERVER_SAVEWARNING",
                                      "Once you save this published search, it will cause all clients to lose any "
                                      "changes they've made to their copy.%sAre you sure you want to continue?"))))
    return;
  // Takes the current screen into the node before the file is written. It comes after the
  // question, so a refusal leaves the node as it was.
  CacheNodeSearchState(*data);
  const std::string path = data->GetFilePath();
  try {
    // The version goes up by one with each save, so a search at version 4 is written as version 5,
    // while its UID stays the same.
    SaveSearchStateFile(path, data->GetSearchUID(), data->GetSearchVersion() + 1, true, true, true,
                        data->GetIconIndex());
    // The file is read back so that the node holds what was really written, including the new
    // version. A null result leaves the old state in place; an exception here is reported in the
    // same way as a failed save.
    if (auto again = LoadSearchStateFile(path)) data->SetSavedState(std::move(again));
  } catch (const std::exception& error) {
    WriteLogLine(std::string("Saved search ") + path + " not saved: " + error.what());
    ErrorBox(error.what());
  }
}

void TSavedSearchCommands::SaveSearchAsButtonClick() {
  TTreeManager* saved = SavedSearchesManager();
  if (!saved) return;
  // With a folder selected there is no search to copy, so the tree is first asked to select the
  // current search. This has to happen before the selected node data is read for the dialog's
  // icon.
  if (IsFolderNode(saved->GetSingleSelection())) saved->SelectCurrentSearch(true);
  TSearchNodeData* current = form_.Activation().GetSelectedSearchNodeData();
  TSaveSearchAsForm dialog(*saved, &form_);
  dialog.setObjectName("SaveSearchAsForm");
  dialog.iconIndex = current && current->SavedState() ? current->GetIconIndex() : 5;
  dialog.exec();
}

// --- the tree commands ---

void TSavedSearchCommands::Rename1Click() {
  // The click is counted before the focus is tested, so it counts even when no rename starts.
  CountClick(kClickRename);
  if (HasFocus(pane_.SearchesTree())) pane_.SearchesTree()->Interaction().StartRename();
}

void TSavedSearchCommands::Delete1Click() {
  TTreeManager* saved = SavedSearchesManager();
  // The command acts on the saved tree's selection alone. The tree check that follows runs even if
  // nothing was selected.
  if (saved && saved->GetSingleSelection()) saved->DeleteCurrentSelection();
  CheckTrees("delete");
}

void TSavedSearchCommands::NewFolder1Click() {
  // The pane is opened first when hidden, so the new folder appears in a tree the user can see.
  if (!pane_.PaneShown()) pane_.ShowSearchesPane(true, false);
  if (TTreeManager* saved = SavedSearchesManager()) saved->NewFolder();
}

void TSavedSearchCommands::FolderSortClick(bool ascending) {
  // A selection in the saved tree wins, and the favourites are sorted only when it has none. Only
  // that second case has to be followed by FavoritesReordered, because the buttons, the tabs and
  // the desk band's list follow the favourites' order.
  if (TTreeManager* saved = SavedSearchesManager(); saved && saved->GetSingleSelection()) {
    saved->SortSelection(ascending);
  } else if (TTreeManager* favorites = FavoritesManager(); favorites && favorites->GetSingleSelection()) {
    favorites->SortSelection(ascending);
    favorites_.FavoritesReordered();
  }
}

void TSavedSearchCommands::MoveFavoriteClick(bool up) {
  TTreeManager* favorites = FavoritesManager();
  TTreeNode* node = Selection(favorites);
  if (!node) return;
  up ? favorites->MoveUp(node) : favorites->MoveDown(node);
  favorites_.FavoritesReordered();
}

void TSavedSearchCommands::AddToFavoritesButtonClick() {
  TTreeNode* node = Selection(SavedSearchesManager());
  // A search that is already a favourite is skipped, so it does not get a second entry.
  if (node && node->data && !node->data->inFavorites) favorites_.AddToFavorites(node->data, false);
}

void TSavedSearchCommands::RemoveFromFavoritesButtonClick() {
  TSearchNodeData* data = nullptr;
  TTreeManager* saved = SavedSearchesManager();
  // A search selected in the saved tree counts only if it is a favourite; otherwise the choice
  // falls to the favourites tree and then to the pressed button. With a non-favourite selected in
  // the saved tree and a favourites button pressed, it is the button's search that is removed.
  if (TTreeNode* node = Selection(saved); node && node->data && saved->SelectionInFavorites()) {
    data = node->data;
  } else if (TTreeNode* favourite = Selection(FavoritesManager()); favourite && favourite->data) {
    data = favourite->data;
  } else {
    data = TFavorites::ButtonNodeData(favorites_.PressedFavoritesButton());
  }
  if (data) favorites_.RemoveFromFavorites(data->locator);
}

void TSavedSearchCommands::ModifyPermissionButtonClick() {
  TTreeManager* saved = SavedSearchesManager();
  if (saved && IsFolderNode(saved->GetSingleSelection())) saved->SelectCurrentSearch(true);
  TSearchNodeData* data = nullptr;
  // Here, unlike in removing a favourite, a search selected in the saved tree is taken whether or
  // not it is a favourite, since each search has a file to show. The program changes no permission
  // itself: it shows the file, and the user does the rest in the file manager.
  if (TTreeNode* node = Selection(saved); node && node->data) {
    data = node->data;
  } else if (TTreeNode* favourite = Selection(FavoritesManager()); favourite && favourite->data) {
    data = favourite->data;
  } else {
    data = TFavorites::ButtonNodeData(favorites_.PressedFavoritesButton());
  }
  if (!data) return;
  if (!AskYesNo(WithLineBreaks(TextOf("IDS_WGSERVER_PERMISSIONWARNING",
                                      "The file manager will show this search's file.%sChange who may read it in its "
                                      "properties.%sContinue?"))))
    return;
  // The path goes as one URI argument; nothing is spliced into a command.
  if (!platform::ShowItemInFileManager(data->GetFilePath()))
    WriteLogLine("No file manager showed " + data->GetFilePath());
}

void TSavedSearchCommands::AddServerButtonClick() {
  TTreeManager* saved = SavedSearchesManager();
  // A set `addServer_` means the dialog is already up, and a second call returns at once. The
  // pointer refers to a local object, so it is cleared as soon as exec() returns.
  if (!saved || addServer_) return;
  TAddServerDlg dialog(*saved, &form_);
  addServer_ = &dialog;
  dialog.exec();
  addServer_ = nullptr;
}

void TSavedSearchCommands::RemoveServerButtonClick() {
  TTreeManager* saved = SavedSearchesManager();
  if (saved && saved->GetSingleSelection()) {
    saved->DeleteCurrentSelection();
    // The tree is written at once, so the removed server does not come back from the file at the
    // next start.
    saved->SaveToFile();
  }
  CheckTrees("delete server folder");
}

void TSavedSearchCommands::SaveCurrentSearch() {
  form_.SaveSearchesPaneState();
  TTreeNode* savedNode = Selection(SavedSearchesManager());
  TTreeNode* favouriteNode = Selection(FavoritesManager());
  // The saved tree's selection goes before the favourites', and the search tab's data is used only
  // when neither tree has a selection. A selected folder therefore ends the method, even if a tab
  // has a search.
  TTreeNode* node = savedNode ? savedNode : favouriteNode;
  if (node && !IsSearchNode(node)) return;
  TSearchNodeData* data = node ? node->data : form_.Activation().GetSearchTabNodeData();
  if (!data) return;
  CacheNodeSearchState(*data);
  try {
    SaveWorkingCopy(*data);
  } catch (const std::exception& error) {
    // A failed working copy is only logged, with no message box; the node keeps the state cached
    // just before.
    WriteLogLine(std::string("Working copy not written: ") + error.what());
  }
}

// --- states ---

void TSavedSearchCommands::ApplyStates(const TSavedSearchCommandStates& states) {
  SetState(Action("Delete1"), states.del);
  SetState(Action("Rename1"), states.rename);
  SetState(Action("NewFolder1"), states.newFolder);
  // The submenu's own entry is set as well as its two items, so a hidden sort command leaves no
  // empty submenu behind.
  sortMenu_->menuAction()->setVisible(states.sort.visible);
  sortMenu_->menuAction()->setEnabled(states.sort.enabled);
  for (const char* name : {"FolderSortButton", "FolderSortReverseButton"}) SetState(Action(name), states.sort);
  SetState(Action("AddToFavoritesButton"), states.addToFavorites);
  SetState(Action("RemoveFromFavoritesButton"), states.removeFromFavorites);
  SetState(Action("MoveFavoriteUpButton"), states.moveUp);
  SetState(Action("MoveFavoriteDownButton"), states.moveDown);
  SetState(Action("ModifyPermissionButton"), states.modifyPermissions);
  SetState(Action("AddServerButton"), states.addServer);
  SetState(Action("RemoveServerButton"), states.removeServer);
}

TSavedSearchCommandStates TSavedSearchCommands::CurrentStates() const {
  TSavedSearchCommandStates states;
  auto read = [this](const char* name) {
    QAction* action = Action(name);
    return TCommandState{action->isVisible(), action->isEnabled()};
  };
  states.del = read("Delete1");
  states.rename = read("Rename1");
  states.newFolder = read("NewFolder1");
  // Sorting is read from the submenu's entry alone, which ApplyStates keeps equal to its two
  // items.
  states.sort = {sortMenu_->menuAction()->isVisible(), sortMenu_->menuAction()->isEnabled()};
  states.addToFavorites = read("AddToFavoritesButton");
  states.removeFromFavorites = read("RemoveFromFavoritesButton");
  states.moveUp = read("MoveFavoriteUpButton");
  states.moveDown = read("MoveFavoriteDownButton");
  states.modifyPermissions = read("ModifyPermissionButton");
  states.addServer = read("AddServerButton");
  states.removeServer = read("RemoveServerButton");
  return states;
}

void TSavedSearchCommands::File1Popup() {
  // A search counts as current when the search tab has node data or a favourites button is
  // pressed, even if neither tree has a selection.
  const bool current = form_.Activation().GetSearchTabNodeData() != nullptr || favorites_.PressedFavoritesButton();
  TSavedSearchCommandStates states =
      FileMenuCommandStates(SelectionFactsOf(SavedSearchesManager()), SelectionFactsOf(FavoritesManager()), current,
                            AdminModeOn());
  // The File menu shows neither the favourites' order nor the servers.
  states.moveUp.visible = states.moveDown.visible = states.modifyPermissions.visible = false;
  states.removeServer.visible = false;
  states.addServer = {StartValues().serverSearchesOn, true};
  ApplyStates(states);
}

void TSavedSearchCommands::UpdateTreePopupCommands(bool savedFocused) {
  // The present states are handed in as a starting point, together with facts about the clicked
  // tree's selection, so the result can depend on what the File menu or an earlier popup left set.
  TTreeManager* manager = savedFocused ? SavedSearchesManager() : FavoritesManager();
  ApplyStates(TreePopupCommandStates(CurrentStates(), savedFocused, SelectionFactsOf(manager),
                                     StartValues().serverSearchesOn, Edition() == kEditionWorkgroupServer,
                                     AdminModeOn()));
}

std::string TSavedSearchCommands::FocusedSelectionName() const {
  if (HasFocus(pane_.SearchesTree())) return GetNodeDisplayName(Selection(SavedSearchesManager()));
  if (HasFocus(pane_.FavoritesTree())) return GetNodeDisplayName(Selection(FavoritesManager()));
  // A button's caption has its ampersands doubled for display, so "R&&D" is turned back into "R&D"
  // to give the plain name. The button is asked only when neither tree has the focus.
  if (QAction* pressed = favorites_.PressedFavoritesButton())
    return UnescapeMenuAmpersands(pressed->text().toStdString());
  return {};
}

void TSavedSearchCommands::CaptionFolderCommands() {
  const std::string name = FocusedSelectionName();
  // With no name to show, both captions stay as they were last set.
  if (name.empty()) return;
  Action("Delete1")->setText(QString::fromStdString(FolderCommandCaption(TextOf("DeleteMenu", "&Delete"), name)));
  Action("Rename1")->setText(QString::fromStdString(FolderCommandCaption(TextOf("RenameMenu", "&Rename"), name)));
}

void TSavedSearchCommands::UpdateFavoriteCommands() {
  const TFavoriteCommandVisibility shown =
      FavoriteCommandVisibility(SelectionFactsOf(SavedSearchesManager()), Selection(FavoritesManager()) != nullptr,
                                favorites_.PressedFavoritesButton() != nullptr);
  // Only visibility is changed here; whether the commands are enabled stays as the last
  // ApplyStates left it.
  Action("AddToFavoritesButton")->setVisible(shown.add);
  Action("RemoveFromFavoritesButton")->setVisible(shown.remove);
}

// --- hot keys ---

bool TSavedSearchCommands::FormShortCut(int qtKey, int qtModifiers, bool keypad) {
  // Both trees forget a typed letter at each key press, before it is known whether the key is a
  // hot key at all.
  for (TSearchesTreeView* view : {pane_.SearchesTree(), pane_.FavoritesTree()})
    if (view) view->Manager().letterTyped = false;
  TOndoHotKeyList* list = ProgramHotKeyList();
  const int key = VirtualKeyOf(qtKey, keypad);
  // A key with no virtual key code cannot be a hot key. False tells the caller that the key was
  // not used, so it can be handled in the ordinary way.
  if (!list || key == 0) return false;
  return list->HandleHotKey(static_cast<uint16_t>(key), HotKeyModifiers(qtModifiers));
}

// --- the Searches menu ---

void TSavedSearchCommands::SearchesMenuButtonPopup() {
  ClearSearchesMenu();
  // A clearing still due from the last closing is called off, or the next idle call would empty
  // the menu that is now being filled.
  clearMenuDue_ = false;
  TTreeManager* saved = SavedSearchesManager();
  if (!saved) return;
  TSearchNodeData* current = form_.Activation().GetSelectedSearchNodeData();
  // A copy of the locator is kept for the duration of the filling, and a null pointer is passed
  // when there is no current search.
  const std::optional<TSearchLocator> locator =
      current ? std::optional<TSearchLocator>(current->locator) : std::nullopt;
  FillSearchesMenu(searchesMenu_, saved->Tree().TopNodes(), locator ? &*locator : nullptr,
                   [this](TSearchNodeData* data) { SearchesMenuItemClick(data); });
}

void TSavedSearchCommands::SearchesMenuItemClick(TSearchNodeData* data) {
  if (!data) return;
  // The search is opened where the user can see it: by its visible tab if there is one, else by
  // its button on a visible favourites bar, else through the saved tree. The first match ends the
  // method, so the search is loaded once.
  if (TSearchBar* strip = form_.SearchBar(); strip && strip->isVisible()) {
    for (int i = 0; i < strip->ButtonCount(); ++i) {
      TSearchBarButton* tab = strip->GetButton(i);
      if (tab->NodeData() == data && tab->isVisible()) {
        favorites_.SearchTabChosen(tab, -1);
        return;
      }
    }
  }
  if (favorites_.Bar() && favorites_.Bar()->isVisible()) {
    if (QAction* button = favorites_.FindFavoritesButton(data->locator)) {
      // Checking a button from code does not emit its triggered signal, so the click handler is
      // called directly. The button is checked beforehand, as it would be after a real click.
      button->setChecked(true);
      favorites_.FavoritesButtonClick(button);
      return;
    }
  }
  TTreeManager* saved = SavedSearchesManager();
  if (!saved) return;
  TTreeNode* selected = saved->GetSingleSelection();
  // A search that is already selected is not selected again; the focus still moves to the search
  // box.
  if (!(selected && selected->data == data)) saved->SelectSearch(data->locator, false, false, {});
  MoveFocusToSearchBox(form_.SearchCombo());
}

// The qualified name is needed because this method hides the free function of the same name, and
// an unqualified call would look for a member taking a menu.
void TSavedSearchCommands::ClearSearchesMenu() { ondo::ClearSearchesMenu(searchesMenu_); }

void TSavedSearchCommands::IdleWork() {
  // Idle calls are frequent, so the flag makes one closing lead to one clearing and the other
  // calls return at once.
  if (!clearMenuDue_) return;
  clearMenuDue_ = false;
  ClearSearchesMenu();
}

}  // namespace ondo
