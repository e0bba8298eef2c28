#pragma once
// TMainBars: the desktop window's bars drawn from its TBarModel
// (mainwindow/commands/barmodel.h). The tab toolbars stay hidden templates; the
// "Actions Toolbar" (a QToolBar in "ViewPaneDockControl" at the top of the
// preview panel) shows the links of the current tab's toolbar
// (ShowTabToolbarInActions), and its edits are written back into that
// template at the next idle pass (WriteBackWhenDue). Menus of bar links
// (the Actions menu, the result list's item menus) are drawn by FillMenu.
//
// Commands by name: Command(name) is the QAction of an item. It is looked up
// first among the actions the window registered (RegisterCommand: its menu
// entries), then through the item-command lookup (SetCommandLookup: the
// result list's item commands), else a disabled placeholder captioned from
// the item table is made once and kept. Each drawn link is a proxy action
// with the link's caption that follows its command's enabled, checked and
// visible state and triggers it.
//
// Click logging: a command triggered through a link logs its source
// ("Toolbar" for the Actions toolbar, "Menu" for the Actions menu,
// "Context_Menu" for the result list's pop-up); triggered otherwise (its
// shortcut) "Shortcut Key". Nothing is logged for an item with no link on
// the result list's current item menu (ItemIsOnListPopup). The log goes to
// the usage-statistics link (mainwindow/startup/usagestatlink.h).
//
// The layout is loaded from "barsettings.ini" of the data folder at start
// and saved by SaveLayout (the clean-up). User-interface thread only; owned
// by the window.
#include <QObject>
#include <QPointer>
#include <functional>
#include <map>
#include <optional>
#include <memory>
#include <string>

#include <vector>

#include "mainwindow/commands/barcustomize.h"
#include "mainwindow/commands/barmodel.h"

class QAction;
class QMenu;
class QToolBar;
class QWidget;

namespace ondo {

class TMainForm;

using TCommandLookup = std::function<QAction*(const std::string& name)>;

// Where a link was clicked.
enum class TLinkSource { kToolbar, kMenu, kContextMenu, kNone };

class TMainBars : public QObject {
 public:
  TMainBars(TMainForm& form, TBarModel& model);
  ~TMainBars() override;

  TBarModel& Model() { return model_; }

  void RegisterCommand(const std::string& name, QAction* action);
  void SetCommandLookup(TCommandLookup lookup) { lookup_ = std::move(lookup); }
  QAction* Command(const std::string& name);
  // Whether the command is now a placeholder (no one built it yet).
  bool IsPlaceholder(const std::string& name);

  // The Actions toolbar in the preview panel's dock (made once).
  void CreateActionsToolbar();
  QToolBar* ActionsToolbar() const { return actions_; }
  QWidget* ViewPaneDockControl() const { return dock_; }
  // The preview dock takes the rows of its shown bars (PreviewHeaderTop:
  // one row while the Actions toolbar is not hidden, none otherwise), and
  // the header below it follows. Bars are never dragged into the pane docks,
  // so the drag buffer never shows. Runs when the toolbar is shown or hidden
  // and after a layout is loaded.
  void PlacePreviewHeader();
  // Ctrl+Tab in the preview: from the preview to the Actions toolbar's first
  // enabled button, from the toolbar back to the preview's shown browser or
  // viewer. False when there is nothing to go to.
  bool ToggleActionsFocus(QWidget* focus);
  // The object standing for the named bar of the model (a child of these
  // bars, named like the bar) that a tab record keeps as its toolbar; null
  // for a bar the model does not have.
  QObject* TabToolbar(const std::string& bar);
  // The tab toolbar shown in the Actions toolbar (empty name: nothing).
  void ShowTabToolbarInActions(const std::string& bar);
  const std::string& MirroredToolbar() const { return mirrored_; }
  // The idle pass: an Actions toolbar edited since is copied back into the
  // mirrored template. True when it wrote back.
  bool WriteBackWhenDue();
  // Draws the model's Actions toolbar again (after an edit or a reset).
  void RedrawActionsToolbar();
  // The Actions toolbar's reset: the six templates back, the short captions,
  // the current toolbar shown again.
  void ActionsToolbarReset();

  // A drawn link of the bar's item outside the bars (a button of the
  // window's own): its caption, following its command. Null when the bar
  // has no link to the item.
  QAction* LinkProxy(const std::string& bar, const std::string& item, QObject* owner);

  // The links of a bar as entries of a menu (cleared first).
  void FillMenu(QMenu& menu, const std::string& bar, TLinkSource source);

  // The lock (borders, floating) on the model and the drawn bars.
  void SetToolbarsLocked(bool locked);
  bool ToolbarsLocked() const { return model_.Locked(); }

  // The item menu the result list shows (its bar name; empty none), for
  // ItemIsOnListPopup.
  void SetListPopupBar(const std::string& bar) { listPopupBar_ = bar; }
  const std::string& ListPopupBar() const { return listPopupBar_; }
  bool ItemIsOnListPopup(const std::string& item) const;
  // The click of an item through a link of the source (kNone: a shortcut).
  void ItemClicked(const std::string& item, TLinkSource source);
  // The record of a logged click: tests read it.
  struct TLoggedClick {
    std::string item;
    std::string source;
  };
  std::function<void(const TLoggedClick&)> onLogged;

  // "barsettings.ini" of the data folder ("" without a data folder: nothing
  // is loaded or saved).
  static std::string LayoutPath();
  bool LoadLayout();
  bool SaveLayout();

  // The customise dialog over the Actions toolbar and the bars given (admin
  // mode only); Customizing() while it is open.
  void CustomizeBarsButtonClick(const std::vector<TCustomizedBar>& more = {});
  bool Customizing() const { return customizing_; }

 private:
  QAction* LinkAction(const TBarLink& link, TLinkSource source, QObject* owner);
  void WatchCommand(const std::string& name, QAction* command);

  TMainForm& form_;
  TBarModel& model_;
  TCommandLookup lookup_;
  std::map<std::string, QPointer<QAction>> registered_;
  std::map<std::string, QAction*> placeholders_;
  std::map<QAction*, std::string> watched_;
  QWidget* dock_ = nullptr;
  QToolBar* actions_ = nullptr;
  std::string mirrored_;
  std::string listPopupBar_;
  bool writeBack_ = false;
  bool copying_ = false;
  bool customizing_ = false;
  // The source of the link whose proxy is triggering its command.
  std::optional<TLinkSource> triggering_;
};

}  // namespace ondo
