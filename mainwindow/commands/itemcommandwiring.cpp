// The main window's item commands: made with the result list, updated after
// each selection change, Enter in the list opening the first selected row.
#include <QPointer>

#include "core/startmodes.h"
#include "mainwindow/window/appmessage.h"
#include "mainwindow/embedded/embeddedwindow.h"
#include "mainwindow/embedded/fileopenhost.h"
#include "mainwindow/commands/itemcommands.h"
#include "mainwindow/window/mainform.h"
#include "panes/list/listpane.h"
#include "search/server/servercommands.h"

namespace ondo {

void TMainForm::CreateItemCommands() {
  itemCommands_ = new TItemCommands(*this);
  const QPointer<TItemCommands> commands(itemCommands_);
  TListPaneState& state = static_cast<TListPane*>(listPane_)->State();
  state.onSelectionChanged = [commands, previous = state.onSelectionChanged](TItemRef item) {
    if (previous) previous(item);
    if (commands) commands->ScheduleUpdate();
  };
  if (!Desktop()) return;
  if (StartMode() == smFileOpen) InstallFileOpenHost(*this);
  const QPointer<QWidget> pane(listPane_);
  TAppMessageHooks hooks = AppMessageHooks();
  hooks.listHasSelection = [pane] { return pane && static_cast<TListPane*>(pane.data())->State().SelectedCount() > 0; };
  hooks.openFirstSelected = [commands] {
    if (commands) commands->OpenSelectedNodes();
  };
  SetAppMessageHooks(std::move(hooks));
  // An item another program's search showed is selected in the mail client
  // too while the window inside it is up.
  SetServedItemHook([](int32_t item) { SendSelectionToOutlookHost(item); });
}

}  // namespace ondo
