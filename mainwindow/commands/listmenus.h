#pragma once
// The result list's pop-up menus by tab kind, the plain menus whose entries
// follow their commands, and the scanning progress bar's page codes.
//
// Each kind has an item menu (a menu of toolbar links kept as a hidden bar,
// "FilePopupMenu"..., drawn by TMainBars so its entries are the commands
// themselves) and a plain menu; the list shows the item menu when set, else
// the plain one (panes/list/listpane.h). The menu-bar entry "&Actions" is enabled
// exactly when an item menu is set. User-interface thread only.
#include <QObject>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

class QAction;
class QMenu;

namespace ondo {

class TMainForm;
class TMainBars;

struct TListMenuNames {
  std::string itemMenu;   // its bar ("FilePopupMenu"), empty: none
  std::string plainMenu;  // "FileModeRightClickMenu", empty: none
};
// Kind: the tab id of a built-in tab; a server tab of another server's file
// results counts as files (serverFiles).
TListMenuNames ListMenusForKind(int32_t kind, bool serverFiles);

// The plain menus' entries: (entry name, caption, command item).
struct TPlainEntry {
  const char* name;
  const char* caption;
  const char* command;
};
const std::vector<TPlainEntry>& PlainMenuEntries(const std::string& menu);

// The progress bar's click, as a kind: the current tab's id, or, on the All
// database with a scanner shown, the shown scanner's source (contacts 6,
// e-mail 2, instant messages 11, files 0). sourceShown < 0: none.
int32_t ProgressClickKind(int32_t tabId, bool allDatabase, int32_t sourceShown);
// The options start-page code of a kind (kind 3 asks first; see
// kAskAttachments). The contacts kind takes the origins of the selected rows
// ("Tellan!", "Outlook", "Lotus").
inline constexpr int kAskAttachments = -1;
int ProgressPageCode(int32_t kind, const std::vector<std::string>& contactOrigins);

class TListMenus : public QObject {
 public:
  TListMenus(TMainForm& form, TMainBars& bars, QAction* actionsMenuEntry);

  // Both slots of the result list by the kind, the Actions entry enabled as
  // said, the bars told which item menu is the list's.
  void SetListPaneContextMenus(int32_t kind, bool serverFiles = false);
  QMenu* ItemMenu() const { return itemMenu_; }
  QMenu* ContextMenu() const { return contextMenu_; }
  const std::string& ItemMenuBar() const { return itemBar_; }
  // The plain menu's entries take their commands' enabled state.
  void OnRightClickMenuPopup(QMenu& menu);
  // The Delete key for the Delete entry (files, e-mail or contact item) of
  // the item menu and the Actions menu while they are open (on), or none
  // (off). The item menus and the Actions menu do it on opening and closing.
  void SetContextDeleteShortcut(bool on);

 private:
  QMenu* PlainMenu(const std::string& name);
  QMenu* ItemMenuOf(const std::string& bar);

  TMainForm& form_;
  TMainBars& bars_;
  QAction* actionsEntry_;
  std::map<std::string, QMenu*> plain_;
  std::map<std::string, QMenu*> items_;
  QMenu* itemMenu_ = nullptr;
  QMenu* contextMenu_ = nullptr;
  std::string itemBar_;
};

}  // namespace ondo
