#pragma once
// The item commands of a main window as QActions, one per command name
// ("OpenFileButton", "DeleteFilesButton", "ReplyButton"...), captioned as
// the window's bars and menus show them. The menus and toolbars take them
// from here (Action by name, or all of them in table order); the result
// list's Delete key, its double click and Enter reach the same routines.
//
// Availability: UpdateActionButtons (tab id) computes the selection facts of
// the window's result list (mainwindow/commands/actionrules.h) and enables each
// action accordingly; the window asks for it after every selection change
// (coalesced: one update per turn of the event loop), at tab switches and
// after a command changed the list. "DeleteFromVantrel1" is never visible.
//
// What each command does lives in its topic's file: opening, locating and
// printing in mainwindow/commands/itemopening.h, deleting files in
// mainwindow/commands/filedeletion.h (remote rows through mainwindow/commands/remoteremoval.h),
// the e-mail and PIM commands in mainwindow/commands/emailcommands.h.
//
// User-interface thread only. Owned by (a child of) the main window.
#include <QObject>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QAction;

namespace ondo {

class TMainForm;
class TListPaneState;
class TRemoteRemovals;
struct TSelectionFacts;

struct TItemCommandDef {
  const char* name;
  const char* caption;
};
// Every item command, in the order the table lists them.
const std::vector<TItemCommandDef>& ItemCommandDefs();

class TItemCommands : public QObject {
 public:
  explicit TItemCommands(TMainForm& form);
  ~TItemCommands() override;

  // The action of a command name; null for a name that is no item command.
  QAction* Action(const std::string& name) const;
  // Every action, in table order.
  const std::vector<QAction*>& Actions() const { return actions_; }

  // The enabled set for the tab id (-1: a row of no kind, so every command
  // that needs a selection is off) applied to the actions; returns the
  // facts it used.
  TSelectionFacts UpdateActionButtons(int32_t tabId);
  // The update of the next turn of the event loop (several calls, one
  // update): the kind is the current tab's, on the All database the first
  // selected row's; the result list's pop-up menus follow it too.
  void ScheduleUpdate();

  // The commands (also bound to the actions).
  void OpenSelectedNodes();
  void OpenResult(int32_t item);
  void LocateOnDiskButtonClick();
  void PrintFilesButtonClick();
  void PrintOutlookItemButtonClick();
  void PrintEmailItemButtonClick();
  // The Delete key of the result list: files (and server file tabs) to
  // DeleteFilesButtonClick, PIM tabs to the e-mail and PIM deletion (for
  // good with Shift).
  void DeleteKey(bool shift);
  // Shift held (read from the keyboard when not given) deletes for good.
  void DeleteFilesButtonClick(std::optional<bool> shift = std::nullopt);
  TRemoteRemovals& RemoteRemovals() { return *remote_; }

 private:
  void AddActions();
  void Bind(const char* name, void (TItemCommands::*command)());
  TListPaneState* Pane() const;

  TMainForm& form_;
  std::vector<QAction*> actions_;
  std::map<std::string, QAction*> byName_;
  std::unique_ptr<TRemoteRemovals> remote_;
  bool updatePending_ = false;
};

}  // namespace ondo
