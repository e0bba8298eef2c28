#pragma once
// The ordered phases of the main window's creation. The desktop window runs
// every phase; the embedded window leaves out the desktop-only ones and stops
// after the log-file check. Headless: the window runs the plan it is given.
#include <string>
#include <vector>

#include "mainwindow/startup/startupfacts.h"

namespace ondo {

enum class TCreatePhase {
  Interface,         // "Initializing interface...": panels, admin-mode label
  Header,            // the header form in its panel, the search box bound
  ClearHandles,      // the handle values cleared
  Caption,           // caption, current item cleared, search changed
  SearchObjects,     // "Creating search objects...": the result list
  FileViewers,       // (desktop) "Loading file viewers...": e-mail browser, autostart entry
  MessageHandlers,   // "Registering message handlers...": the message window, usage log, progress bar
  Controls,          // "Initializing UI controls..."
  SavedSearches,     // "Organizing saved searches..."
  Toolbars,          // bar layout, tab strip
  Preview,           // file preview in its panel
  RestoreState,      // (desktop) "Initializing scanners...": window state, scan states, first scans
  Tabs,              // "Loading tabs...": default sort, recent searches
  SearchText,        // (desktop) the command line's search text
  ArmIdle,           // "Initializing header columns...": sort applied, idle guard armed
  ScanTimers,        // the incremental scan timers
  LogFiles,          // "Checking log files..." (the embedded window stops after it)
  TempFiles,         // (desktop) "Clearing temp files...": temp folder, search server
  CloseSplash,       // (desktop) the splash closed, the focus ring
  Show,              // (desktop) shown, or kept hidden after a minimised start
};

std::vector<TCreatePhase> PlanFormCreate(const TStartupFacts& facts, bool desktop);
// The phase's name as the tests and the metrics log show it.
const char* CreatePhaseName(TCreatePhase phase);

}  // namespace ondo
