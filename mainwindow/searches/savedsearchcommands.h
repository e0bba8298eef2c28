#pragma once
// The desktop main window's saved-search commands as actions named by their
// components ("SaveSearch1", "SaveSearchAsButton", "OpenSearchButton",
// "Delete1", "Rename1", "NewFolder1", "FolderSortButton",
// "FolderSortReverseButton", "AddToFavoritesButton",
// "RemoveFromFavoritesButton", "MoveFavoriteUpButton",
// "MoveFavoriteDownButton", "ModifyPermissionButton", "AddServerButton",
// "RemoveServerButton", "OpenButton", and the View menu's
// "SearchesPaneVisibleMenu"), the trees' pop-up menu, the File menu's
// "&Folder" submenu and the "&Searches" menu (filled from the saved-searches
// tree when it opens, emptied at the next idle pass after it closed), with
// their state rules (mainwindow/searches/savedsearchrules.h); opening, saving and
// saving as; and the saved searches' hot keys. The menus and bars of the
// window take the actions from here (Action, Menu...); until they do, the
// command set puts its own "&File", "&View" and "&Searches" entries on the
// menu bar (InstallMenus). User-interface thread.
#include <QObject>
#include <functional>
#include <string>
#include <vector>

#include "mainwindow/searches/savedsearchrules.h"
#include "search/saved/searchlocator.h"

class QAction;
class QMenu;

namespace ondo {

class TMainForm;
class TSearchesPane;
class TFavorites;
class TSearchNodeData;
class TTreeManager;
class TTreeNode;

// The Searches menu's items for the nodes, in order: folders and server
// folders as sub-menus filled the same way (a server folder's, when it
// opens, asks for its server's searches), saved searches as check items
// (pressed when selected or the current search) that call `chosen` with
// their node data; other nodes are skipped. "&" in captions doubled.
void FillSearchesMenu(QMenu* menu, const std::vector<TTreeNode*>& nodes, const TSearchLocator* current,
                      const std::function<void(TSearchNodeData*)>& chosen);
// Deletes the menu's items, sub-menus first.
void ClearSearchesMenu(QMenu* menu);

class TSavedSearchCommands : public QObject {
 public:
  // The form owns this object; pane and favourites outlive it.
  TSavedSearchCommands(TMainForm& form, TSearchesPane& pane, TFavorites& favorites);
  ~TSavedSearchCommands() override;

  // The command of the component name; null for none.
  QAction* Action(const std::string& name) const;
  QMenu* SearchesMenu() const { return searchesMenu_; }
  QMenu* FolderMenu() const { return folderMenu_; }
  QMenu* TreePopupMenu() const { return treePopup_; }
  // Adds the "&File" entries, "&View" > "&Searches Pane" and "&Searches" to
  // the window's menu bar, each menu made only when the bar has none of its
  // object name ("FileMenu", "ViewMenu", "SearchesMenuButton").
  void InstallMenus();
  // Fills `menu` from now on as the Searches menu (the window's own menu
  // bar made it); the menu made here is dropped.
  void UseSearchesMenu(QMenu& menu);

  void OpenSearchButtonClick();
  // False when the file was not put on screen (a message said why).
  bool OpenSavedSearchFile(const std::string& path);
  void SaveSearch1Click();
  void SaveSearchAsButtonClick();
  void Rename1Click();
  void Delete1Click();
  void NewFolder1Click();
  void FolderSortClick(bool ascending);
  void MoveFavoriteClick(bool up);
  void AddToFavoritesButtonClick();
  void RemoveFromFavoritesButtonClick();
  void ModifyPermissionButtonClick();
  void AddServerButtonClick();
  void RemoveServerButtonClick();
  // The searches pane's state, then the current saved search's screen to
  // its working copy (not for a folder selection).
  void SaveCurrentSearch();

  void File1Popup();
  void UpdateTreePopupCommands(bool savedFocused);
  void CaptionFolderCommands();
  void UpdateFavoriteCommands();

  // A key press (Qt key, modifiers) offered to the saved searches' hot
  // keys; true when one ran (its key-up is then the caller's to swallow).
  bool FormShortCut(int qtKey, int qtModifiers, bool keypad);

  void SearchesMenuButtonPopup();
  void SearchesMenuButtonCloseUp() { clearMenuDue_ = true; }
  void ClearSearchesMenu();
  void IdleWork();

  // The file a user chose in the open dialog (empty: cancelled); tests
  // answer it themselves.
  std::function<std::string()> chooseFile;
  // The add-server dialog while it is open.
  QObject* AddServerDialog() const { return addServer_; }

 private:
  QAction* MakeAction(const char* name, const QString& caption);
  void SearchesMenuItemClick(TSearchNodeData* data);
  void ApplyStates(const TSavedSearchCommandStates& states);
  TSavedSearchCommandStates CurrentStates() const;
  std::string FocusedSelectionName() const;

  TMainForm& form_;
  TSearchesPane& pane_;
  TFavorites& favorites_;
  QMenu* treePopup_ = nullptr;
  QMenu* folderMenu_ = nullptr;
  QMenu* sortMenu_ = nullptr;
  QMenu* searchesMenu_ = nullptr;
  QObject* addServer_ = nullptr;
  bool clearMenuDue_ = false;
  bool savedTreePopup_ = true;
};

}  // namespace ondo
