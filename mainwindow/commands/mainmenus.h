#pragma once
// The desktop window's menu bar ("Menu Toolbar"): File, Edit, Searches,
// View, Tools, Actions and Help, and the commands behind their entries that
// are not about saved searches. Entry names and captions come from the item
// table (mainwindow/commands/barmodel.h); every entry is a command of the window's
// bars (TMainBars::RegisterCommand), so toolbars can show them too.
//
// - File: the saved-search entries, "New" (the Actions toolbar's "New" item
//   shown in place of its holder while the menu is open; the holder's own
//   Ctrl+N makes a new item, NewItemKind), "&Open" ("Selected
//   &Items" enabled with selected rows), "&Export Results..." (the export
//   dialog of the current tab's results, modal), "&Folder", "E&xit" (closes
//   for good, not to the tray).
// - Edit: by the focused widget: a line edit (also the search box's) gets
//   Cut, Copy, Paste and Select All; inside the results area Copy copies the
//   selected rows and Select All selects every row; inside the preview Copy
//   and Select All act on the browser or document shown; elsewhere (a tree)
//   all four are disabled. "&Delete" shows the Actions toolbar's "Delete".
// - View: the panes, the preview's place, the Toolbars sub-menu, the status
//   bar. Tools: highlighting, the column chooser, "A&dd Server" (only with
//   SupportServerSearches), "&Options...". Actions: the result list's item
//   menu (disabled while it has none; see Actions1Popup). Help: the help file through the
//   program starter, the maker's pages, Release Notes and About in the help
//   window.
//
// The saved-search entries (SaveSearch1, SaveSearchAsButton,
// OpenSearchButton, FileFolderSubMenu, AddServerButton) are commands of the
// saved-search code, found by name through the bars' command lookup; the
// Searches menu is handed to the hook set by SetSearchesMenuHook when the
// window makes its menus. User-interface thread only.
#include <QObject>
#include <cstdint>
#include <functional>
#include <string>

class QAction;
class QMenu;
class QMenuBar;
class QWidget;

namespace ondo {

class TMainForm;
class TMainBars;

// The kind of item "New..." makes: on the All tab the first selected row's
// kind (-1 none: the tab's id), on other tabs the tab's id. 2 makes a new
// e-mail, 6 a new contact; other kinds make nothing.
int32_t NewItemKind(int32_t tabId, bool allTab, int32_t firstSelectedKind);

// The Searches menu of a new window (its entries and their pop-up); the
// File menu's pop-up is handed too (its saved-search entries' visibility).
struct TSearchesMenuHook {
  std::function<void(TMainForm& form, QMenu& searches)> fill;
  std::function<void(TMainForm& form, QMenu& file)> filePopup;
};
void SetSearchesMenuHook(TSearchesMenuHook hook);

class TMainMenus : public QObject {
 public:
  struct TActions {
    std::function<void(int page, bool fromTray)> showOptions;
  };
  TMainMenus(TMainForm& form, TMainBars& bars, TActions actions);

  QMenuBar* MenuBar() const { return menuBar_; }
  QMenu* Menu(const std::string& name) const;  // "File1", "Edit1", ...
  QAction* ActionsEntry() const { return actionsEntry_; }
  // The item menu's bar the Actions menu shows (empty: none).
  void SetActionsBar(const std::string& bar) { actionsBar_ = bar; }

  // The pop-ups and handlers, public for the tests.
  void Edit1Popup();
  void Edit1CloseUp();
  void View1Popup();
  void Tools1Popup();
  void Help1Popup();
  void FileNewButtonPopup();
  // "New..." (Ctrl+N): a new item of the kind above.
  void NewHolderButtonClick();
  void CutButtonClick();
  void CopyButtonClick();
  void PasteButtonClick();
  void SelectAllButtonClick();
  void ExportButtonClick();
  void Exit1Click();
  void LayoutButtonClick();
  void HelpMenuItemClick();
  void ReleaseNotesButtonClick();
  void AboutOndoButtonClick();
  void ToolbarsSubItemPopup();
  // The Actions menu: the result list's item menu copied in when it opens
  // (not while an administrator customises); when it closes, in admin mode
  // its links go back into the item menu, and the next idle pass empties it
  // (IdleClearActionsMenu: true when it did).
  void Actions1Popup();
  void Actions1CloseUp();
  bool IdleClearActionsMenu();
  // "Customize...": the Actions toolbar and, with an item menu set, the
  // Actions menu (closed after the dialog, as above).
  void CustomizeBarsButtonClick();

 private:
  QAction* Entry(QMenu& menu, const char* name);
  QMenu* SubMenu(QMenu& menu, const char* name);
  void BuildFile();
  void BuildEdit();
  void BuildView();
  void BuildTools();
  void BuildHelp();
  void Connect(const char* name, void (TMainMenus::*handler)());
  void ShowHolder(const char* holder, const char* caption, const std::string& replacement);
  void RestoreHolder(const char* holder);
  bool FocusInside(QWidget* panel) const;
  void ShowPage(const std::string& caption, const std::string& page);

  TMainForm& form_;
  TMainBars& bars_;
  TActions actions_;
  QMenuBar* menuBar_ = nullptr;
  QAction* actionsEntry_ = nullptr;
  std::string actionsBar_;
  bool clearActionsMenu_ = false;
};

}  // namespace ondo
