/*
 * Registers the callbacks through which menus and bars reach the item commands, the saved-search
 * commands and the Searches menu. The callbacks capture nothing and look up the command objects on
 * the form passed to each call, so one registration serves several windows. A form without those
 * objects yields nullptr or leaves the menu as it is.
 */
#include "mainwindow/commands/commandwiring.h"

#include <QAction>
#include <QMenu>

#include "mainwindow/commands/itemcommands.h"
#include "mainwindow/commands/maincommands.h"
#include "mainwindow/window/mainform.h"
#include "mainwindow/commands/mainmenus.h"
#include "mainwindow/searches/savedsearchcommands.h"
#include "mainwindow/searches/searchespane.h"
#include "mainwindow/searches/searchesparts.h"

namespace ondo {

namespace {

TSavedSearchCommands* SavedSearchCommandsOf(TMainForm& form) {
  return form.Searches() ? form.Searches()->Commands() : nullptr;
}

}  // namespace

void InstallWindowCommandProviders() {
  // A second call would add both providers again; the flag makes it do nothing.
  static bool installed = false;
  if (installed) return;
  installed = true;
  AddCommandProvider([](TMainForm& form, const std::string& name) -> QAction* {
    return form.ItemCommands() ? form.ItemCommands()->Action(name) : nullptr;
  });
  AddCommandProvider([](TMainForm& form, const std::string& name) -> QAction* {
    TSavedSearchCommands* commands = SavedSearchCommandsOf(form);
    if (!commands) return nullptr;
    // The command object's own actions win; the two names below are tried only when it has none
    // for them.
    if (QAction* action = commands->Action(name)) return action;
    if (name == "FileFolderSubMenu" && commands->FolderMenu()) return commands->FolderMenu()->menuAction();
    if (name == "SearchesPaneVisibleMenu" && form.Searches()->Pane()) return form.Searches()->Pane()->PaneAction();
    return nullptr;
  });
  SetSearchesMenuHook({[](TMainForm& form, QMenu& searches) {
                         if (TSavedSearchCommands* commands = SavedSearchCommandsOf(form))
                           commands->UseSearchesMenu(searches);
                       },
                       [](TMainForm& form, QMenu&) {
                         if (TSavedSearchCommands* commands = SavedSearchCommandsOf(form)) commands->File1Popup();
                       }});
}

}  // namespace ondo
