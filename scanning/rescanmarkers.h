#pragma once
// The rescan markers of the tabs: per-user product values "Scanned" + name +
// "AtVer" holding the version text a tab's index was scanned with. A tab
// whose marker is older than the build of its index format (1847 for the
// files, e-mail, attachments, contacts and IM tabs, 1503 for the others),
// or missing, is due for a rescan; so is every tab when the installed
// version (local-machine value "Ver") is newer than this build. The
// attachments tab follows the e-mail marker. User-interface thread.
#include <cstdint>
#include <string>

namespace ondo {

// The marker names: MarkerNameForRescan reads, MarkerNameForMark writes
// ("Attachment" for tab 3 there); "" for the web tab and unknown tabs.
std::string MarkerNameForRescan(std::int32_t tab);
std::string MarkerNameForMark(std::int32_t tab);

bool RescanNeededForVersion(std::int32_t tab);
// Writes the marker of the tab with this build's version text.
void MarkScannedAtVersion(std::int32_t tab);

}  // namespace ondo
