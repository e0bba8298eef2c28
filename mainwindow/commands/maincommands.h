#pragma once
// TMainCommands: the desktop window's menus, bars, pop-up menus, tray menu
// and queued-event notices, made when the window makes its toolbars and
// kept until the window is destroyed (mainwindow/commands/mainbars.h, mainmenus.h,
// listmenus.h, traymenu.h, queuednotices.h).
//
// At creation: the short captions, the Actions toolbar in the preview's
// dock, the layout of "barsettings.ini" (the item menus are bars of it),
// the lock of General "LockedToolbars" (default on); the portal edition's
// "Search Web" button and, on a first layout, its query button on the tab
// toolbars (mainwindow/commands/portalcommands.h); the options opener of the status bar's links and of the
// progress bar's click; the window's queued events.
//
// Command providers: code that builds commands of the window (the item
// commands, the saved-search commands) adds a provider before windows are
// made; the bars ask each provider in order for a command name they do not
// have themselves (mainwindow/commands/mainbars.h). User-interface thread only.
#include <QObject>
#include <functional>
#include <memory>
#include <string>

#include "mainwindow/commands/barmodel.h"

class QAction;

namespace ondo {

class TMainForm;
class TMainBars;
class TMainMenus;
class TListMenus;
class TTrayMenu;
class TQueuedNotices;
class TColumnPopup;
class TZelPopup;

using TCommandProvider = std::function<QAction*(TMainForm& form, const std::string& name)>;
void AddCommandProvider(TCommandProvider provider);

class TMainCommands {
 public:
  explicit TMainCommands(TMainForm& form);
  ~TMainCommands();

  TBarModel& Model() { return model_; }
  TMainBars& Bars() { return *bars_; }
  TMainMenus& Menus() { return *menus_; }
  TListMenus& ListMenus() { return *listMenus_; }
  TTrayMenu& TrayMenu() { return *tray_; }
  TQueuedNotices& Notices() { return *notices_; }
  TColumnPopup& ColumnPopup() { return *columnPopup_; }
  TZelPopup& ZelPopup() { return *zel_; }

  // The options dialog at the start page (its code), modal; the preview
  // repainted when highlighting changed; a restart it asked for closes the
  // window.
  void ShowOptions(int page, bool fromTray);
  // The progress bar's click: the options at the page of the tab or of the
  // scanner shown; the attachments tab asks first.
  void ProgressBarClick();
  // The tab the window now shows: its toolbar in the Actions toolbar, its
  // pop-up menus on the result list.
  void OnTabShown(int32_t tabId);
  // The window's texts in the program's language (after the bars and the
  // searches trees are made; again after a change of language).
  void ApplyTranslations();
  // The selection changed: the result list's pop-up menus (and the Actions
  // menu) for the kind of the selected row (-1: none).
  void OnSelectionKind(int32_t kind, bool serverFiles);
  // The idle pass: the Actions toolbar's write-back.
  void Idle();
  // The helper's right click: the tray menu at the pointer.
  void ShowTrayMenu();
  // The window's clean-up, once per process (a second call writes three
  // lines to "usage.log"): the query pop-up hidden, LockedToolbars stored,
  // the layout saved, a file-open host told the outcome.
  void Cleanup();
  static void ResetCleanupForTests();

 private:
  // "Properties..." runs FilePropertiesButtonClick, whoever built its
  // action (a placeholder of ours is enabled for it).
  void BindFileProperties();
  // "Search Web" as a command; a button of the Search Toolbar in the portal
  // edition.
  void AddWebSearchButton();
  QAction* propertiesBound_ = nullptr;
  TMainForm& form_;
  TBarModel model_;
  std::unique_ptr<TMainBars> bars_;
  std::unique_ptr<TMainMenus> menus_;
  std::unique_ptr<TListMenus> listMenus_;
  TTrayMenu* tray_ = nullptr;
  TColumnPopup* columnPopup_ = nullptr;
  TZelPopup* zel_ = nullptr;
  std::unique_ptr<TQueuedNotices> notices_;
};

}  // namespace ondo
