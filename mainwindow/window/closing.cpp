/*
 * Decides what closing the window does and whether a tab's index must be scanned again. The close
 * functions work only on the facts handed to them. The scan functions compare a version marker
 * kept per tab in the product's registry with a minimum build, and MarkScannedAtVersion stores the
 * running version as the new marker.
 */
#include "mainwindow/window/closing.h"

#include "core/settings/buildidentity.h"
#include "core/startmodes.h"
#include "core/settings/productregistry.h"
#include "core/text/versiontexts.h"
#include "store/tabs/tabtable.h"

namespace ondo {
namespace {

const char* TrueFalse(bool value) { return value ? "True" : "False"; }

std::string TabName(std::int32_t tabId) {
  if (TabInfoPtr tab = LookupTabInfo(0, tabId)) return tab->Name;
  return {};
}

}  // namespace

std::vector<std::string> CloseFactLines(const TCloseFacts& facts) {
  return {std::string("MinOnClose: ") + TrueFalse(facts.minimizeOnClose),
          std::string("WinShutDown: ") + TrueFalse(facts.sessionEnding),
          std::string("Restart: ") + TrueFalse(facts.restartRequested),
          std::string("IconInTray: ") + TrueFalse(facts.iconInTray)};
}

// A session end or a restart overrides the user's setting, since the program must really exit
// then.
bool MinimizesToTray(const TCloseFacts& facts) {
  return facts.minimizeOnClose && !facts.sessionEnding && !facts.restartRequested && facts.iconInTray;
}

// Only the exact text "Yes" counts; a missing value or a failed read means no icon.
bool IconInSystemTray() {
  try {
    return ReadProductRegString("IconInSystemTray", "No", true) == "Yes";
  } catch (const std::exception&) {
    return false;
  }
}

std::string IndexBuildOfTab(std::int32_t tabId) {
  switch (tabId) {
    case 0: case 2: case 3: case 6: case 11: return "1847";
    default: return "1503";
  }
}

// Tab 6 gives "ScannedContactsAtVer"; ids from 12 on use the number, so 15 gives "Scanned15AtVer".
std::string ScannedMarkerToRead(std::int32_t tabId, const std::string& tabName) {
  std::string name;
  if (tabId == 6) {
    name = "Contacts";
  } else if (tabId == 3) {
    name = "Email";
  } else if (tabId < 12) {
    name = tabName;
  } else {
    name = std::to_string(tabId);
  }
  return "Scanned" + name + "AtVer";
}

std::string ScannedMarkerToWrite(std::int32_t tabId, const std::string& tabName) {
  std::string name;
  switch (tabId) {
    case 0: name = "Files"; break;
    case 2: name = "Email"; break;
    case 6: name = "Contacts"; break;
    case 3: case 7: case 8: case 9: case 10: case 11: name = tabName; break;
    default: name = std::to_string(tabId); break;
  }
  return "Scanned" + name + "AtVer";
}

// An equal marker is not below: with "1503", tab 7 is up to date, while tab 0, which needs "1847",
// is not.
bool MarkerBelowBuild(const std::string& marker, std::int32_t tabId) {
  return CompareVersionTexts(marker, IndexBuildOfTab(tabId)) < 0;
}

bool RescanNeededForVersion(std::int32_t tabId) {
  // Tab 1 and unknown tabs are ruled out first, so even a newer installed build does not have them
  // scanned.
  if (tabId == 1) return false;
  TabInfoPtr tab = LookupTabInfo(0, tabId);
  if (!tab) return false;
  // A newer build is installed than this one: every index is scanned again.
  if (StartValues().newerVersionInstalled) return true;
  // A tab without a marker reads as "0", which is below either build.
  const std::string marker = ReadProductRegString(ScannedMarkerToRead(tabId, tab->Name), "0", true);
  return MarkerBelowBuild(marker, tabId);
}

void MarkScannedAtVersion(std::int32_t tabId) {
  const std::string name = TabName(tabId);
  // These are the ids whose marker is written under the tab's name; keep them in step with
  // ScannedMarkerToWrite. With an empty name they would all share "ScannedAtVer", so nothing is
  // written.
  const bool named = tabId == 3 || (tabId >= 7 && tabId <= 11);
  if (named && name.empty()) return;
  WriteProductRegString(ScannedMarkerToWrite(tabId, name), VersionText(), true);
}

}  // namespace ondo
