#pragma once
// The rules of the main window's close that need no window: whether a close
// request only minimises to the tray, the lines the close writes first, and
// the per-user markers of the build at which each tab's index was made
// ("Scanned" + name + "AtVer" under the product key).
//
// User-interface thread (the markers use the product's registry values).
#include <cstdint>
#include <string>
#include <vector>

namespace ondo {

struct TCloseFacts {
  bool minimizeOnClose = true;
  bool sessionEnding = false;
  bool restartRequested = false;
  bool iconInTray = false;  // the per-user value "IconInSystemTray" is "Yes"
};

// "MinOnClose: True", "WinShutDown: False", "Restart: False",
// "IconInTray: True" (each True or False), in this order.
std::vector<std::string> CloseFactLines(const TCloseFacts& facts);
// True when the close only minimises to the tray: minimise on close set, the
// session not ending, no restart asked for and the tray icon on.
bool MinimizesToTray(const TCloseFacts& facts);
// The per-user value "IconInSystemTray" (default "No") equals "Yes".
bool IconInSystemTray();

// The build at which the index format of a tab last changed: "1847" for the
// files, e-mail, attachments, contacts and IM tabs (0, 2, 3, 6, 11), "1503"
// for the others.
std::string IndexBuildOfTab(std::int32_t tabId);
// The marker's value name as the rescan check reads it (the attachments tab
// follows the e-mail marker) and as a tab's scan writes it ("Attachment" for
// tab 3). `tabName` is the tab's own name (used for tabs 3 and 7 to 11).
std::string ScannedMarkerToRead(std::int32_t tabId, const std::string& tabName);
std::string ScannedMarkerToWrite(std::int32_t tabId, const std::string& tabName);

// Whether a marker's value (missing: "0") is below the tab's index build.
bool MarkerBelowBuild(const std::string& marker, std::int32_t tabId);
// False for the web tab (1) and for a tab without a record in the desktop
// window's tab table; else true when a newer build than this one is
// installed (StartValues().newerVersionInstalled), or whether the marker
// (missing: "0") is below the tab's index build.
bool RescanNeededForVersion(std::int32_t tabId);
// Writes the marker of the tab as this program's version text. A tab without
// a record writes under its number for tabs from 12 on and under the fixed
// names of tabs 0, 2 and 6; nothing for the others.
void MarkScannedAtVersion(std::int32_t tabId);

}  // namespace ondo
